import { beforeEach, describe, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { rotApi } from './api'
import type { RotChecklistItem, RotSearchResult } from './api'
import {
  appendReply, blankDetail, builtInReplies, changeItemAt, chaseNotes, customItem, groupBySection, groupReplies, itemPlaces, linkedItemLabel, missingStandardSearches,
  rejoinderItem, rejoinderView, rotTab, searchStatusLabel, searchTypeLabel, sectionLabel, splitList, truncate,
} from './model'

const item = (key: string, patch: Partial<RotChecklistItem> = {}): RotChecklistItem => ({
  key, section: 'general', text: `Text ${key}`, status: 'pending', document_refs: [], risk_level: 'medium', visible: true, raised: false, ...patch,
})

describe('requisitions workspace rules', () => {
  it('splits comma-separated entries and drops empty parts', () => {
    expect(splitList('A1, ,B2,')).toEqual(['A1', 'B2'])
    expect(splitList('  ')).toEqual([])
  })

  it('builds the blank document in quick mode and draft status', () => {
    const d = blankDetail('m1', '2026-01-01T00:00:00Z')
    expect(d.meta).toEqual({ mode: 'quick', status: 'draft', export_mode: 'first', deadlines: {}, catalog_version: '2026.1', simple_view: false })
    expect(d.parties.vendor_solicitor).toEqual({ firm_name: '' })
    expect(d.checklist_items).toEqual([])
  })

  it('makes custom and rejoinder items', () => {
    const c = customItem('planning', '  Our question  ')
    expect(c.key).toMatch(/^custom_[0-9a-f-]{36}$/)
    expect(c).toMatchObject({ section: 'planning', text: 'Our question', status: 'pending', document_refs: [], risk_level: 'medium', visible: true, raised: false })
    // Its own flags and references, whatever the item it answers holds.
    const r = rejoinderItem(item('folio_copy', { text: 'Folio?', risk_level: 'critical', visible: false, document_refs: ['Folio copy'] }))
    expect(r.key).toMatch(/^rejoinder_[0-9a-f-]{36}$/)
    expect(r).toMatchObject({ section: 'rejoinders', text: 'Re: Folio?', status: 'raised', document_refs: [], visible: true, raised: true, notes: 'folio_copy', risk_level: 'critical' })
  })

  it('changes one item by its place, even where a stored list holds its key twice', () => {
    const items = [item('custom_a'), item('custom_b', { text: 'First' }), item('custom_b', { text: 'Second' })]
    const places = itemPlaces(items)
    expect(items.map((i) => places.get(i))).toEqual([0, 1, 2])
    const changed = changeItemAt(items, places.get(items[2])!, { notes: 'Asked' })
    expect(changed.map((i) => i.notes ?? null)).toEqual([null, null, 'Asked'])
    expect(changed[0]).toBe(items[0])
    expect(changeItemAt(items, -1, { notes: 'x' })).toEqual(items)
  })

  it('groups visible items by section key in ascending order', () => {
    const items = ['title', 'general', 'rejoinders', 'boundaries', 'planning', 'outgoings', 'management', 'occupation']
      .map((section, i) => item(`k${i}`, { section }))
    items.push(item('hidden', { section: 'aaa', visible: false }))
    expect(groupBySection(items).map(([s]) => s)).toEqual(['boundaries', 'general', 'management', 'occupation', 'outgoings', 'planning', 'rejoinders', 'title'])
    expect(sectionLabel('boundary_walls')).toBe('Boundary walls')
    expect(sectionLabel('title')).toBe('Title & Ownership')
  })

  // The groups the catalogue and the other tools file items under read as words, never as their codes.
  it.each([
    ['pre_contract', 'Pre-contract'],
    ['ber', 'Building Energy Rating (BER)'],
    ['mud', 'Multi-Unit Developments'],
    ['ldi', 'Land Direct'],
    ['rzlt', 'Residential Zoned Land Tax'],
    ['company_certs', 'Company Vendor'],
    ['search_integration', 'Searches'],
    ['lender_requirements', 'Lender Requirements'],
    ['title_defects', 'Title Defects'],
    ['farm_transs', 'Farm Transaction'],
  ])('the section %s reads %j', (key, label) => {
    expect(sectionLabel(key)).toBe(label)
  })

  // A status another tool gave a search reads as words; the workspace's own by their names.
  it.each([
    ['pending', 'Outstanding'],
    ['na', 'N/A'],
    ['complete', 'Complete'],
    ['in_progress', 'In progress'],
  ])('the search status %s reads %j', (status, label) => {
    expect(searchStatusLabel(status)).toBe(label)
  })

  it('adds only the standard searches the document lacks', () => {
    const existing = [{ id: 'x', search_type: 'land_registry' } as RotSearchResult]
    expect(missingStandardSearches(existing).map((s) => s.search_type)).toEqual(['planning_search', 'judgment_search', 'rates_search', 'management_search'])
    expect(missingStandardSearches([...existing, ...missingStandardSearches(existing)])).toEqual([])
  })

  // A search card names its kind and its linked requisitions in words, never by their codes.
  it.each([
    ['planning_permission', 'Please furnish copies of all planning permissions.'],
    ['planning_enforcement', `${'Please confirm that no enforcement notice has been served or is '.slice(0, 60)}…`],
    ['title_folio', 'Title folio'],
    ['blank_text', 'Blank text'],
  ])('a link to %s reads %j', (key, label) => {
    const items = [
      item('planning_permission', { text: 'Please furnish copies of all planning permissions.' }),
      item('planning_enforcement', { text: 'Please confirm that no enforcement notice has been served or is threatened.' }),
      item('blank_text', { text: '  ' }),
    ]
    expect(linkedItemLabel(key, items)).toBe(label)
  })

  it('names a search kind in words', () => {
    expect(['land_registry', 'management_search', 'search'].map(searchTypeLabel)).toEqual(['Land registry', 'Management search', 'Search'])
  })

  it('inserts replies on a new line and qualifiers after a space', () => {
    expect(appendReply('Yes', 'Enclosed.', '\n')).toBe('Yes\nEnclosed.')
    expect(appendReply('Yes', 'So far as the Vendor is aware.', ' ')).toBe('Yes So far as the Vendor is aware.')
    expect(appendReply(null, 'Enclosed.', '\n')).toBe('Enclosed.')
  })

  it('lists the built-in replies by category and filters them', () => {
    expect(groupReplies(builtInReplies, '').map(([c]) => c)).toEqual(['general', 'documentation', 'occupation', 'tenancy', 'title', 'planning', 'compliance'])
    expect(groupReplies(builtInReplies, 'VACANT').flatMap(([, l]) => l.map((r) => r.id))).toEqual(['vacant_possession'])
  })

  // The search keeps a reply whose title, text or category holds the query
  // exactly as typed, spaces included, in any case.
  it.each([
    ['a title in capitals', 'BER PROVIDED', ['ber_provided']],
    ['a category', 'tenancy', ['no_tenancies']],
    ['words ending in a space', 'vacant ', ['vacant_possession']],
    ['words with a space on each side', ' vacant ', []],
    ['spaces alone', '   ', []],
    ['nothing typed', '', ['subject_to_contract', 'without_prejudice', 'so_far_as_vendor_aware', 'to_best_knowledge', 'not_applicable', 'no_knowledge',
      'enclosed_herewith', 'available_on_completion', 'no_occupiers', 'vacant_possession', 'no_tenancies', 'no_charges', 'planning_compliant', 'ber_provided']],
  ])('the reply search for %s keeps %j', (_case, query, ids) => {
    expect(groupReplies(builtInReplies, query).flatMap(([, l]) => l.map((r) => r.id))).toEqual(ids)
  })

  it('shows a raised item without rejoinder until a rejoinder names it', () => {
    const raised = item('folio_copy', { raised: true })
    let view = rejoinderView([raised, item('other')])
    expect(view.withoutRejoinder.map((i) => i.key)).toEqual(['folio_copy'])
    view = rejoinderView([raised, rejoinderItem(raised)])
    expect(view.withoutRejoinder).toEqual([])
    expect(view.threads).toHaveLength(2)
  })

  it.each([
    ['a rejoinder on a longer key that begins with it', ['folio_plan'], ['folio']],
    ['a rejoinder on a shorter key that it begins with', ['folio'], ['folio_plan']],
    ['a rejoinder whose notes hold the key among other words', ['see folio here'], ['folio_plan']],
    ['a rejoinder whose notes the user added to', ['folio — chased again 3 March'], ['folio_plan']],
    ['a rejoinder whose notes hold the longer key among other words', ['folio_plan — chased'], ['folio']],
    ['a rejoinder whose notes hold the key inside a longer word', ['portfolio, folios'], ['folio', 'folio_plan']],
    ['a rejoinder on each', ['folio', 'folio_plan'], []],
    ['no rejoinder', [], ['folio', 'folio_plan']],
  ])('matches a raised item to a rejoinder by its whole key: %s', (_case, notes, without) => {
    const raised = [item('folio', { raised: true }), item('folio_plan', { status: 'raised' })]
    const rejoinders = notes.map((n) => ({ ...rejoinderItem(raised[0]), key: `rejoinder_${n}`, notes: n }))
    expect(rejoinderView([...raised, ...rejoinders]).withoutRejoinder.map((i) => i.key)).toEqual(without)
  })

  it('writes the chase notes and cuts long texts', () => {
    expect(chaseNotes({ key: 'k', text: 'T' }, '  ')).toBe('Item: k\nRequisition: T')
    expect(chaseNotes({ key: 'k', text: 'T' }, ' rang ')).toBe('Item: k\nRequisition: T\nrang')
    expect(truncate('x'.repeat(81))).toBe(`${'x'.repeat(80)}…`)
    expect(rotTab('nonsense')).toBe('overview')
  })
})

describe('requisitions wrappers send the exact argument objects', () => {
  beforeEach(() => {
    invoke.mockReset()
    invoke.mockResolvedValue(null)
  })
  it.each<[string, () => Promise<unknown>, unknown[]]>([
    ['getDetail', () => rotApi.getDetail('m'), ['rot_get_detail', { matterId: 'm' }]],
    ['listLenderBanks', () => rotApi.listLenderBanks(), ['rot_list_lender_banks', {}]],
    ['applyContext', () => rotApi.applyContext('m', { source_tool: 'x' } as never), ['rot_apply_context', { matterId: 'm', import: { source_tool: 'x' } }]],
    ['logChase', () => rotApi.logChase({ matterId: 'm', chaseType: 'email' }), ['rot_log_chase', { matterId: 'm', chaseType: 'email', notes: null, sentTo: null, sentAt: null }]],
    ['exportDocument', () => rotApi.exportDocument('m', 'cover_pdf'), ['rot_export_document', { matterId: 'm', exportType: 'cover_pdf' }]],
    ['restoreVersion', () => rotApi.restoreVersion('v'), ['rot_restore_version', { versionId: 'v' }]],
  ])('%s', async (_name, run, expected) => {
    await run()
    expect(invoke.mock.calls[0]).toEqual(expected)
  })
  it('covers every requisitions command but the two the screens do not call', async () => {
    for (const wrapper of Object.values(rotApi)) await (wrapper as (...a: unknown[]) => Promise<unknown>)('m', 'x')
    const sent = invoke.mock.calls.map((c) => c[0]).sort()
    expect(sent).toEqual([
      'rot_apply_context', 'rot_apply_lender_bank', 'rot_delete_common_reply', 'rot_evaluate_checklist', 'rot_export_document',
      'rot_export_zip', 'rot_get_default_exports_path', 'rot_get_detail', 'rot_get_matter_context', 'rot_get_preview_html',
      'rot_get_settings', 'rot_import_cfs_searches', 'rot_list_chase_log', 'rot_list_common_replies', 'rot_list_lender_banks',
      'rot_list_versions', 'rot_load_sample_data', 'rot_log_chase', 'rot_restore_version', 'rot_save_detail', 'rot_save_settings',
      'rot_save_version', 'rot_upsert_common_reply',
    ])
  })
})
