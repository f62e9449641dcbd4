import { describe, expect, it } from 'vitest'
import type { BundleSection, BundleWorkspaceDetail } from './api'
import { courtLevelLabel, defaultBundleMeta, workspaceTabs, issuePlace, itemDragId, moveItemToSection, newRedaction, newWorkspaceDetail, redactionProblem, reorderAfterDrag, sectionDragId, splitItemDragId } from './model'

const item = (id: string) => ({ id, title: id, source_type: 'upload' as const, file_path: null, matter_file_id: null, exhibit_label: null, section_label: null, page_start: null, page_count: 1, redactions: [], include_in_index: true, searchable: true, notes: null })
const sections = (): BundleSection[] => ['a', 'b', 'c', 'd', 'e'].map((k, i) => ({ key: k, label: k.toUpperCase(), required: false, sort_order: i * 10, items: k === 'b' ? [item('1'), item('2'), item('3')] : k === 'c' ? [item('x::y')] : [] }))

const detail = (): BundleWorkspaceDetail => ({
  matter_id: 'm', schema_version: 1, active_bundle_id: 'b1', meta: defaultBundleMeta(), compliance: null, index_rows: [], created_at: '', updated_at: '',
  bundles: [{ id: 'b1', label: 'Main', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', total_pages: null, estimated_sheets: null, sections: sections() }],
})

describe('reordering after a drag', () => {
  it('moves the third of five sections first and renumbers them all', () => {
    const out = reorderAfterDrag(sections(), sectionDragId('c'), sectionDragId('a'))!
    expect(out.map((s) => `${s.key}${s.sort_order}`)).toEqual(['c0', 'a1', 'b2', 'd3', 'e4'])
  })
  it('moves an item within its section only', () => {
    const out = reorderAfterDrag(sections(), itemDragId('b', '3'), itemDragId('b', '1'))!
    expect(out[1].items.map((i) => i.id)).toEqual(['3', '1', '2'])
    expect(reorderAfterDrag(sections(), itemDragId('b', '1'), itemDragId('c', 'x::y'))).toBeNull()
    expect(reorderAfterDrag(sections(), itemDragId('b', '1'), sectionDragId('b'))).toBeNull()
    expect(reorderAfterDrag(sections(), itemDragId('b', '1'), null)).toBeNull()
  })
  it('splits an item id at its last separator', () => {
    expect(splitItemDragId('item::pleadings::abc')).toEqual({ sectionKey: 'pleadings', itemId: 'abc' })
    expect(splitItemDragId('section-pleadings')).toBeNull()
  })
})

describe('moving a document to another section', () => {
  const keys = (d: BundleWorkspaceDetail) => d.bundles[0].sections.map((s) => `${s.key}:${s.items.map((i) => i.id).join(',')}`)
  it('takes it out of its section and puts it last in the other', () => {
    expect(keys(moveItemToSection(detail(), 'b', '2', 'c'))).toEqual(['a:', 'b:1,3', 'c:x::y,2', 'd:', 'e:'])
  })
  it.each([['b', '9', 'c'], ['b', '1', 'b'], ['b', '1', 'nowhere'], ['z', '1', 'c']])('changes nothing for %s/%s to %s', (from, id, to) => {
    const d = detail()
    expect(moveItemToSection(d, from, id, to)).toBe(d)
  })
})

describe('where an issue lies', () => {
  it.each([
    ['b', '2', 'Section: B · Document: 2'],
    ['c', null, 'Section: C'],
    [null, 'x::y', 'Document: x::y'],
    // A required section the bundle never had, a document since removed.
    ['affidavits', null, 'Section: affidavits'],
    ['b', '5f0c2a9e-77aa-4c1b-9d3e-2b6a0e1f4c11', 'Section: B · Item: 5f0c2a9e…'],
    [null, null, ''],
  ])('section %s, item %s reads "%s"', (section, item, place) => {
    expect(issuePlace(detail(), section, item)).toBe(place)
  })
})

describe('redaction areas', () => {
  it('makes a new area inside the page', () => {
    expect(redactionProblem(newRedaction(), 1)).toBeNull()
  })
  it.each([
    [{ x: 0, y: 0, w: 100, h: 20 }, null, 'Each value is a fraction of the page, from 0 to 1'],
    [{ x: 0.9, y: 0, w: 0.2, h: 0.1 }, null, 'The area must lie within the page'],
    [{ x: 0.1, y: 0.1, w: 0, h: 0.1 }, null, 'The width and height must be above 0'],
    [{ page_index: 3 }, 3, 'The document has 3 pages'],
  ])('refuses %o on %s pages', (patch, pages, problem) => {
    expect(redactionProblem({ ...newRedaction(), ...patch }, pages)).toBe(problem)
  })
})

// What the workspace screens start from when the back end answers none:
// the back end's initial workspace, its template's sections still to come.
describe('a workspace made on the screen', () => {
  it('holds one draft "Main bundle" on the book of pleadings, active, with a fresh id', () => {
    const made = newWorkspaceDetail('m1', '2027-01-04T08:00:00Z')
    const id = made.active_bundle_id
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(made).toEqual({
      schema_version: 1, matter_id: 'm1', active_bundle_id: id,
      bundles: [{ id, label: 'Main bundle', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', sections: [], total_pages: null, estimated_sheets: null }],
      meta: { mode: 'quick', catalog_version: '2026.1', simple_view: false, court_view: false, hearing_date: null, filing_deadline: null, court_name: null, list_type: null, finalize_acknowledged: false },
      compliance: null, index_rows: [], created_at: '2027-01-04T08:00:00Z', updated_at: '2027-01-04T08:00:00Z',
    })
    expect(newWorkspaceDetail('m1').active_bundle_id).not.toBe(id)
  })
})

describe('court levels', () => {
  it('names the three levels and shows any other as it is stored', () => {
    const cases: [string, string][] = [
      ['high_court', 'High Court'], ['circuit_court', 'Circuit Court'], ['district_court', 'District Court'],
      ['family_court', 'family_court'], ['High_Court', 'High_Court'], ['', ''],
    ]
    for (const [level, shown] of cases) expect(courtLevelLabel(level)).toBe(shown)
  })
})

describe('the workspace tabs', () => {
  // The shell routes a matter's sub-page to a tool only when some tool
  // declares it, so each tab's address must be declared by this one.
  it('are the sub-pages the tool declares, after its overview', async () => {
    const tool = (await import('./index')).default
    expect(['overview', ...tool.subPages!]).toEqual(workspaceTabs.map((t) => t.id))
  })
})
