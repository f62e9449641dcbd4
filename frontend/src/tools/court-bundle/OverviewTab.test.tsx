// The overview's header, counts and index drawn from the workspace as it
// stands: a workspace may hold no active bundle and no report yet, and the
// cards then say so rather than a bundle's or a report's figures.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { BundleWorkspaceDetail, ComplianceIssue, ComplianceReport } from './api'
import { defaultBundleMeta } from './model'

const state = vi.hoisted(() => ({ current: null as unknown }))
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ loadSampleData: vi.fn() }))
const actionFailed = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => ({ courtBundleApi: api }))
vi.mock('./BundleContext', () => ({ actionFailed, useBundle: () => state.current }))
import OverviewTab from './OverviewTab'

const { screen } = screenEachTest()

const item = (id: string) => ({ id, title: id, source_type: 'upload' as const, file_path: null, matter_file_id: null, exhibit_label: null, section_label: null, page_start: null, page_count: 1, redactions: [], include_in_index: true, searchable: true, notes: null })
const issue = (severity: ComplianceIssue['severity']): ComplianceIssue => ({ code: 'c', severity, message: 'm', item_id: null, section_key: null })
const report = (can_export: boolean, issues: ComplianceIssue[]): ComplianceReport => ({ can_export, issues, checked_at: null })

const workspace = (active: string, compliance: ComplianceReport | null, rows = false, pages = 7): BundleWorkspaceDetail => ({
  matter_id: 'm1', schema_version: 1, active_bundle_id: active, meta: defaultBundleMeta(), compliance, created_at: '', updated_at: '',
  index_rows: rows ? [
    { tab: '1', section: 'Pleadings', title: 'Plenary summons', exhibit: null, page_start: 2, page_end: 4, date: null, notes: null },
    { tab: 'A', section: 'Exhibits', title: 'Lease', exhibit: 'Exhibit A', page_start: 5, page_end: 7, date: null, notes: null },
  ] : [],
  bundles: [{ id: 'b1', label: 'Main bundle', template_id: 'book_of_pleadings', status: 'ready', version_label: 'v2', total_pages: pages, estimated_sheets: null,
    sections: [{ key: 'pleadings', label: 'Pleadings', required: true, sort_order: 0, items: [item('i1'), item('i2')] }, { key: 'exhibits', label: 'Exhibits', required: false, sort_order: 1, items: [item('i3')] }] }],
})

const text = (id: string) => document.querySelector(`[data-testid="${id}"]`)?.textContent
const cardOf = (label: string) => [...document.querySelectorAll('p')].find((p) => p.textContent === label)?.parentElement?.textContent?.slice(label.length)

describe('the court bundle overview', () => {
  it.each<[string, { title: string; reference: string | null } | null, BundleWorkspaceDetail, { heading: string; line: string; documents: string; pages: string; compliance: string; status: string | null; index: string }]>([
    ['no active bundle and no report', { title: 'Halloran v Keane', reference: null }, workspace('gone', null),
      { heading: 'Halloran v Keane', line: 'Reference: —', documents: '0', pages: '—', compliance: '0 errors', status: null, index: 'Bundle indexNo index rows yet — add documents in the Builder tab.' }],
    ['an active bundle its report allows out', { title: 'Halloran v Keane', reference: 'HC-2026-14' }, workspace('b1', report(true, [issue('warning')]), true),
      { heading: 'Halloran v Keane', line: 'Reference: HC-2026-14 · Main bundle (v2)', documents: '3', pages: '7', compliance: 'Ready', status: 'ready',
        index: 'Bundle index7 pages totalTabSectionTitleExhibitPages1PleadingsPlenary summons—2–4AExhibitsLeaseExhibit A5–7' }],
    ['a report with errors, its matter unread', null, workspace('b1', report(false, [issue('error'), issue('warning'), issue('error'), issue('info')])),
      { heading: 'Court Bundle', line: 'Reference: — · Main bundle (v2)', documents: '3', pages: '7', compliance: '2 errors', status: 'ready', index: 'Bundle index7 pages totalNo index rows yet — add documents in the Builder tab.' }],
    ['a report with one error', null, workspace('b1', report(false, [issue('error'), issue('warning')])),
      { heading: 'Court Bundle', line: 'Reference: — · Main bundle (v2)', documents: '3', pages: '7', compliance: '1 error', status: 'ready', index: 'Bundle index7 pages totalNo index rows yet — add documents in the Builder tab.' }],
    ['a bundle of one page', null, workspace('b1', report(true, []), false, 1),
      { heading: 'Court Bundle', line: 'Reference: — · Main bundle (v2)', documents: '3', pages: '1', compliance: 'Ready', status: 'ready', index: 'Bundle index1 page totalNo index rows yet — add documents in the Builder tab.' }],
  ])('with %s', async (_what, matter, detail, shown) => {
    state.current = { matterId: 'm1', matter, detail, updateDetail: vi.fn(), refreshDetail: vi.fn() }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    expect(document.querySelector('h2')?.textContent).toBe(shown.heading)
    expect(document.querySelector('h2')?.nextElementSibling?.textContent).toBe(shown.line)
    expect(text('cb-count-documents')).toBe(shown.documents)
    expect(text('cb-count-pages')).toBe(shown.pages)
    expect(cardOf('Compliance')).toBe(shown.compliance)
    expect((document.getElementById('cb-status') as HTMLSelectElement | null)?.value ?? null).toBe(shown.status)
    expect(text('cb-index')).toBe(shown.index)
  })
})

// The sample answers the workspace it stored, handed to the workspace as it
// is: a read after it failing does not make the sample a failure.
describe('the court bundle overview loading the sample', () => {
  it('hands the answered workspace over and says "Sample bundle loaded"', async () => {
    const answered = workspace('b1', null, true)
    api.loadSampleData.mockResolvedValue(answered)
    const refreshDetail = vi.fn(async (given?: BundleWorkspaceDetail) => { if (given !== answered) throw 'Database error: disk I/O error' })
    state.current = { matterId: 'm1', matter: null, detail: workspace('b1', null), updateDetail: vi.fn(), refreshDetail, flush: async () => true }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    await act(async () => buttonNamed('Load sample').click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sample bundle loaded'))
    expect(api.loadSampleData).toHaveBeenCalledWith('m1')
    expect(refreshDetail).toHaveBeenCalledWith(answered)
    expect(actionFailed).not.toHaveBeenCalled()
  })
})

// The view switches and the mode go into the workspace's meta under their
// own keys, the rest of the meta as it was.
describe('the court bundle overview options', () => {
  const changed = (updateDetail: ReturnType<typeof vi.fn>) => {
    const change = updateDetail.mock.calls.at(-1)?.[0] as (d: BundleWorkspaceDetail) => BundleWorkspaceDetail
    return change(workspace('b1', null)).meta
  }
  it.each<[string, (el: HTMLElement) => void, string, Partial<ReturnType<typeof defaultBundleMeta>>]>([
    ['the "Simple view" switch', (el) => el.click(), '[role="switch"][aria-label="Simple view"]', { simple_view: true }],
    ['the "Court view (pagination focus)" switch', (el) => el.click(), '[role="switch"][aria-label="Court view (pagination focus)"]', { court_view: true }],
    ['the mode', (el) => {
      const select = el as HTMLSelectElement
      select.value = 'full'
      select.dispatchEvent(new Event('change', { bubbles: true }))
    }, '#cb-mode', { mode: 'full' }],
  ])('%s', async (_what, use, selector, patch) => {
    const updateDetail = vi.fn()
    state.current = { matterId: 'm1', matter: null, detail: workspace('b1', null), updateDetail, refreshDetail: vi.fn() }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    expect([...document.querySelectorAll('#cb-mode option')].map((o) => o.textContent)).toEqual(['Quick', 'Full'])
    const el = document.querySelector<HTMLElement>(selector)
    expect(el).not.toBeNull()
    await act(async () => use(el!))
    expect(changed(updateDetail)).toEqual({ ...defaultBundleMeta(), ...patch })
  })
})

// A bundle's stage is picked by its label and stored by its lower-case name,
// on the active bundle alone: another bundle, even one whose id differs only
// in letter case, keeps its own.
describe('the court bundle overview status', () => {
  it('offers the four stages by label and sets the one picked on the active bundle', async () => {
    const base = workspace('b1', null)
    const other = { ...base.bundles[0], id: 'B1', label: 'Supplementary', status: 'draft' as const }
    const detail = { ...base, bundles: [other, base.bundles[0]] }
    // The change is laid on the workspace at once, as the workspace's editor does.
    let changed: BundleWorkspaceDetail | null = null
    const updateDetail = vi.fn((change: (d: BundleWorkspaceDetail) => BundleWorkspaceDetail) => { changed = change(detail) })
    state.current = { matterId: 'm1', matter: null, detail, updateDetail, refreshDetail: vi.fn() }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    const select = document.getElementById('cb-status') as HTMLSelectElement
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual([
      ['draft', 'Draft'], ['ready', 'Ready'], ['exported', 'Exported'], ['archived', 'Archived'],
    ])
    expect(select.selectedOptions[0]?.textContent).toBe('Ready')
    await act(async () => {
      select.value = 'archived'
      select.dispatchEvent(new Event('change', { bubbles: true }))
    })
    expect(updateDetail).toHaveBeenCalledTimes(1)
    expect(changed!.bundles.map((b) => [b.id, b.status])).toEqual([['B1', 'draft'], ['b1', 'archived']])
  })
})

// The hearing details' text and date fields store what was typed under their
// own keys, a date as "%Y-%m-%d" whatever way it was typed, and an emptied
// field as none, not as an empty text.
describe('the court bundle hearing details', () => {
  it.each<[string, string, Partial<ReturnType<typeof defaultBundleMeta>>, string, Partial<ReturnType<typeof defaultBundleMeta>>]>([
    ['the court name typed', 'cb-court_name', {}, 'High Court', { court_name: 'High Court' }],
    ['the court name emptied', 'cb-court_name', { court_name: 'High Court' }, '', { court_name: null }],
    ['the list type typed', 'cb-list_type', {}, 'Chancery Motion', { list_type: 'Chancery Motion' }],
    ['the list type emptied', 'cb-list_type', { list_type: 'Chancery Motion' }, '', { list_type: null }],
    ['the hearing date typed day first', 'cb-hearing_date', {}, '18/3/2027', { hearing_date: '2027-03-18' }],
    ['the hearing date emptied', 'cb-hearing_date', { hearing_date: '2027-03-18' }, '', { hearing_date: null }],
    ['the filing deadline typed', 'cb-filing_deadline', {}, '04/03/2027', { filing_deadline: '2027-03-04' }],
    ['the filing deadline emptied', 'cb-filing_deadline', { filing_deadline: '2027-03-04' }, '', { filing_deadline: null }],
  ])('%s', async (_what, id, held, typed, patch) => {
    const base = workspace('b1', null)
    const detail = { ...base, meta: { ...base.meta, ...held } }
    const updateDetail = vi.fn()
    state.current = { matterId: 'm1', matter: null, detail, updateDetail, refreshDetail: vi.fn() }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(OverviewTab))))
    const field = document.getElementById(id) as HTMLInputElement
    await act(async () => {
      field.focus()
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, typed)
      field.dispatchEvent(new Event('input', { bubbles: true }))
    })
    expect(updateDetail).toHaveBeenCalledTimes(1)
    const change = updateDetail.mock.calls[0][0] as (d: BundleWorkspaceDetail) => BundleWorkspaceDetail
    expect(change(detail).meta).toEqual({ ...defaultBundleMeta(), ...held, ...patch })
  })
})
