import { describe, expect, it } from 'vitest'
import type { Matter } from '../api/matters'
import { filterMatters, matterExportFileName, mattersReducer, nextKeyDate, scopedMatterQuery, toolSubPage, withKeyDate, identityUpdate, withoutBlankText, changedKeys, overlayEdits, stillUnsaved, refreshedDrafts, matterTypeLabels, matterTypeOptions, matterStageLabels, matterDocumentCategories, matterLinkTypes } from './matters'
import { backendMatterTypeList } from './tools'

const m = (over: Partial<Matter>): Matter => ({
  id: 'm1', title: 'T', reference: null, client_name: null, client_id: null, primary_tool_id: 'matter-intake', profile_id: 'p1',
  profile_display_name: null, matter_type: 'other', stage: 'instruction', case_profile: {} as Matter['case_profile'], key_dates: {} as Matter['key_dates'], internal_notes: '',
  attached_tool_ids: [], status: 'active', created_at: '', updated_at: '', deleted_at: null, sync_version: 1, ...over,
})

describe('matter list state', () => {
  it('scopes the query to the session, caller keys last', () => {
    expect(scopedMatterQuery({ profileId: 'profile-master', displayName: 'M', isMaster: true }, { status: 'active' })).toEqual({ include_all_profiles: true, status: 'active' })
    expect(scopedMatterQuery({ profileId: 'p1', displayName: 'S', isMaster: false })).toEqual({ profile_id: 'p1', include_all_profiles: false })
  })
  it('adds at the front, replaces known entries only, removes', () => {
    const list = [m({ id: 'a' }), m({ id: 'b' })]
    expect(mattersReducer(list, { type: 'added', matter: m({ id: 'c' }) }).map((x) => x.id)).toEqual(['c', 'a', 'b'])
    expect(mattersReducer(list, { type: 'updated', matter: m({ id: 'b', title: 'New' }) })[1].title).toBe('New')
    expect(mattersReducer(list, { type: 'updated', matter: m({ id: 'z' }) })).toHaveLength(2)
    expect(mattersReducer(list, { type: 'removed', id: 'a' }).map((x) => x.id)).toEqual(['b'])
  })
  it('filters by type, fee earner and search (blank search does not filter)', () => {
    const list = [m({ id: 'a', title: 'Sale of Farm', matter_type: 'other' }), m({ id: 'b', reference: 'REF-9', client_name: 'Byrne', profile_id: 'p2', matter_type: 'family_law' })]
    const base = { typeFilter: 'all', feeEarnerFilter: 'all', searchText: '' }
    expect(filterMatters(list, { ...base, searchText: '   ' })).toHaveLength(2)
    expect(filterMatters(list, { ...base, searchText: 'byr' }).map((x) => x.id)).toEqual(['b'])
    expect(filterMatters(list, { ...base, searchText: ' farm' }).map((x) => x.id)).toEqual(['a'])
    expect(filterMatters(list, { ...base, searchText: ' sale' })).toHaveLength(0)
    expect(filterMatters(list, { ...base, typeFilter: 'family_law' }).map((x) => x.id)).toEqual(['b'])
    expect(filterMatters(list, { ...base, feeEarnerFilter: 'p1' }).map((x) => x.id)).toEqual(['a'])
  })
})

describe('key dates', () => {
  it('picks the next future date, else the latest, else none', () => {
    expect(nextKeyDate({ instruction_date: '2024-01-09', completion: '2024-01-20' }, '2024-01-10')).toBe('2024-01-20')
    expect(nextKeyDate({ instruction_date: '2024-01-09', completion: '2024-01-05' }, '2024-01-10')).toBe('2024-01-09')
    expect(nextKeyDate({ completion: '2024-01-10' }, '2024-01-10')).toBe('2024-01-10')
    expect(nextKeyDate({ completion: null }, '2024-01-10')).toBeNull()
  })
  it('removes an emptied date', () => {
    expect(withKeyDate({ completion: '2024-01-01', instruction_date: '2023-12-01' }, 'completion', '')).toEqual({ instruction_date: '2023-12-01' })
  })
})

describe('export file name and paths', () => {
  it.each([
    [{ reference: '2024/17', title: 'x' }, 'matter-2024-17.zip'],
    [{ reference: null, title: '  Sale: 12 Main St?  ' }, 'matter-Sale-12-Main-St.zip'],
    [{ reference: '-A\\B|C"D<E>F*G%H\t\n I?-', title: 'x' }, 'matter-A-B-C-D-E-F-G-H-I.zip'],
    [{ reference: '///', title: 'x' }, 'matter-case.zip'],
    [{ reference: '', title: 'x' }, 'matter-case.zip'],
    [{ reference: `${'a'.repeat(79)}\u{1F3E0}b`, title: 'x' }, `matter-${'a'.repeat(79)}\u{1F3E0}.zip`],
  ])('%j gives %s', (matter, name) => {
    expect(matterExportFileName(matter)).toBe(name)
  })
  it('reads the tool sub-page from the path', () => {
    expect(toolSubPage('/matters/a', 'a')).toBe('overview')
    expect(toolSubPage('/matters/a/', 'a')).toBe('overview')
    expect(toolSubPage('/matters/a/deadlines/x', 'a')).toBe('deadlines')
    expect(toolSubPage('/tools', 'a')).toBe('overview')
  })
})

describe('cleared fields are sent as cleared', () => {
  const matter = { id: 'm1', title: 'Murphy purchase', reference: '2026/0001', client_name: 'Aoife Murphy' }
  it('sends an emptied reference and client name as empty text, never as null', () => {
    expect(identityUpdate(matter, { title: 'Murphy purchase', reference: ' ', clientName: '' })).toEqual({ id: 'm1', title: 'Murphy purchase', reference: '', client_name: '' })
  })
  it('sends nothing when nothing changed, also for fields stored as null', () => {
    expect(identityUpdate(matter, { title: ' Murphy purchase ', reference: '2026/0001', clientName: 'Aoife Murphy' })).toBeNull()
    expect(identityUpdate({ ...matter, reference: null, client_name: null }, { title: 'Murphy purchase', reference: '', clientName: '' })).toBeNull()
  })
  it('leaves emptied profile texts out and keeps everything else', () => {
    expect(withoutBlankText({ client_email: '', client_phone: '  ', case_subject: 'Sale', folios: [], purchase_price: 0, vulnerable_client: false })).toEqual({ case_subject: 'Sale', folios: [], purchase_price: 0, vulnerable_client: false })
  })
})

describe('edits in progress survive a reload after another field was saved', () => {
  it('finds changed keys, a blank text counting as missing', () => {
    expect(changedKeys({ a: 'x', b: '', c: [1] }, { a: 'x', c: [1, 2], d: 'new' }).sort()).toEqual(['c', 'd'])
  })
  it('lays unsaved keys over the fresh record, including a cleared one', () => {
    const fresh = { case_subject: 'old', opposing_party: 'Walsh', client_email: 'a@b.ie' }
    const local = { case_subject: 'typing…', opposing_party: 'Walsh' }
    expect(overlayEdits(fresh, local, ['case_subject', 'client_email'])).toEqual({ case_subject: 'typing…', opposing_party: 'Walsh' })
  })
  it('keeps as unsaved only what differs from what was sent', () => {
    expect(stillUnsaved(['case_subject', 'client_email', 'lender'], { case_subject: 'S', client_email: '', lender: 'AIB2' }, { case_subject: 'S', lender: 'AIB' })).toEqual(['lender'])
  })
  it('lets untouched drafts follow the matter and keeps touched ones', () => {
    const prev = { id: 'm', title: 'T', reference: 'R', client_name: null }
    expect(refreshedDrafts({ title: 'T', reference: 'R2', clientName: '' }, prev, { id: 'm', title: 'T new', reference: 'R', client_name: 'C' })).toEqual({ title: 'T new', reference: 'R2', clientName: 'C' })
    expect(refreshedDrafts({ title: 'x', reference: 'y', clientName: 'z' }, prev, { id: 'other', title: 'O', reference: null, client_name: null })).toEqual({ title: 'O', reference: '', clientName: '' })
  })
})

describe('matter type vocabulary', () => {
  it('labels and offers exactly the matter types the back end defines', () => {
    const ids = backendMatterTypeList.map((t) => t.id).sort()
    expect(Object.keys(matterTypeLabels).sort()).toEqual(ids)
    expect(matterTypeOptions.map((o) => o.id).sort()).toEqual(ids)
  })
  // Every picker and label on the screens reads these, in this order.
  it.each([
    ['the matter-type picker', () => matterTypeOptions.map((o) => [o.id, o.label, o.group]), [
      ['other', 'General', 'general'], ['litigation_general', 'Litigation', 'non_conveyancing'],
      ['family_law', 'Family law', 'non_conveyancing'], ['probate_administration', 'Probate administration', 'non_conveyancing'],
      ['will_estate_planning', 'Will & estate planning', 'non_conveyancing'], ['residential_purchase', 'Residential purchase', 'conveyancing'],
      ['residential_sale', 'Residential sale', 'conveyancing'], ['purchase_and_sale', 'Purchase & sale', 'conveyancing'],
      ['remortgage_transfer', 'Remortgage / transfer', 'conveyancing'], ['probate_estate_sale', 'Probate / estate sale', 'conveyancing'],
      ['commercial_property', 'Commercial property', 'conveyancing'],
    ]],
    ['the stages', () => Object.entries(matterStageLabels), [
      ['instruction', 'Instruction'], ['contract', 'Contract'], ['requisitions', 'Requisitions'],
      ['completion', 'Completion'], ['post_completion', 'Post-completion'], ['closed', 'Closed'],
    ]],
    ['the document categories', () => matterDocumentCategories.map((c) => [c.id, c.label]), [
      ['contract', 'Contract'], ['title_deeds', 'Title deeds'], ['searches', 'Searches'], ['planning', 'Planning'],
      ['correspondence', 'Correspondence'], ['requisitions', 'Requisitions / replies'], ['stamp_duty', 'Stamp duty'],
      ['closing_statement', 'Closing statement'], ['pra', 'PRA'], ['client_id', 'Client ID'], ['court_bundle', 'Court bundle'],
      ['other', 'Other'],
    ]],
    ['the link types', () => matterLinkTypes.map((t) => [t.id, t.label]), [
      ['sale_funds_purchase', 'Sale funds purchase'], ['same_chain', 'Same chain'], ['related', 'Related matter'],
      ['same_client', 'Same client'], ['other', 'Other'],
    ]],
  ])('%s, in order and in words', (_what, read, expected) => {
    expect(read()).toEqual(expected)
  })
})
