// The builder on a workspace held in the test: what it shows of the
// suggestions, a document's row and preview, and what follows the selection.
import { act, createElement, useState } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { BundleItem, BundleSuggestion, BundleWorkspaceDetail } from './api'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({ courtBundleApi: { listTemplates: vi.fn(), applyTemplate: vi.fn(), importMatterFiles: vi.fn(), suggestDocuments: vi.fn(), listComments: vi.fn() } }))
// The workspace's refresh after an action (a plain success unless a test says otherwise).
const refresh = vi.hoisted(() => ({ detail: vi.fn() }))
// The workspace state the tab is handed, set by the host below on each render.
const held = vi.hoisted(() => ({ bundle: null as unknown }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
const room = vi.hoisted(() => ({ listMatterFiles: vi.fn() }))
vi.mock('../../api/matters', () => room)
vi.mock('./BundleContext', async () => ({
  actionFailed: (await import('../../lib/failToast')).fixedToast,
  bundleKeys: {
    templates: ['court-bundle-templates'],
    suggestions: (matterId: string) => ['court-bundle-suggestions', matterId],
    comments: (matterId: string, bundleId: string) => ['court-bundle-comments', matterId, bundleId],
  },
  useBundle: () => held.bundle,
}))
import BuilderTab from './BuilderTab'

const { screen } = screenEachTest()

const item = (id: string, title: string, page_count: number | null): BundleItem => ({
  id, title, source_type: 'matter_file', file_path: null, matter_file_id: `f-${id}`, exhibit_label: null, section_label: null,
  page_start: null, page_count, redactions: [], include_in_index: true, searchable: false, notes: null,
})
const workspace = (items: BundleItem[]): BundleWorkspaceDetail => ({
  schema_version: 1, matter_id: 'm1', active_bundle_id: 'b1',
  bundles: [{ id: 'b1', label: 'Main bundle', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', total_pages: null, estimated_sheets: null,
    sections: [{ key: 'pleadings', label: 'Pleadings', required: true, sort_order: 0, items }] }],
  meta: { mode: 'quick', catalog_version: '2026.1', simple_view: false, court_view: false, hearing_date: null, filing_deadline: null, court_name: null, list_type: null, finalize_acknowledged: false },
  compliance: null, index_rows: [], created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z',
} as unknown as BundleWorkspaceDetail)

function Host({ start }: { start: BundleWorkspaceDetail }) {
  const [detail, setDetail] = useState(start)
  held.bundle = {
    matterId: 'm1', detail, actor: null, flush: async () => true, refreshDetail: refresh.detail,
    updateDetail: (change: (d: BundleWorkspaceDetail) => BundleWorkspaceDetail) => setDetail((d) => change(d)),
  }
  return createElement(BuilderTab)
}

const templates = [{ id: 'book_of_pleadings', label: 'Book of Pleadings' }, { id: 'core_bundle', label: 'Core Bundle' }]
async function show(items: BundleItem[], suggestions: BundleSuggestion[] = [], comments: unknown[] = []) {
  api.courtBundleApi.listTemplates.mockResolvedValue(templates)
  api.courtBundleApi.suggestDocuments.mockResolvedValue(suggestions)
  api.courtBundleApi.listComments.mockResolvedValue(comments)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(Host, { start: workspace(items) }))))
}
const rows = () => [...document.querySelectorAll('[data-testid="cb-item"]')]
const rowOf = (title: string) => rows().find((r) => (r.querySelector('input') as HTMLInputElement | null)?.value === title)!
const select = (title: string) => act(async () => (rowOf(title).querySelector('[data-testid="cb-item-details"]') as HTMLButtonElement).click())
const text = (testId: string) => document.querySelector(`[data-testid="${testId}"]`)?.textContent ?? null

describe('the bundle builder', () => {
  it('shows the first eight of ten suggestions, in the order answered', async () => {
    const ten = Array.from({ length: 10 }, (_, i) => ({ matter_file_id: `s${i + 1}`, file_name: `Exhibit ${i + 1}.pdf`, category: 'general', section_key: 'exhibits', match_reason: 'exhibit', score: 1 }))
    await show([], ten)
    await vi.waitFor(() => expect(text('cb-suggestions')).toBeTruthy())
    const names = [...document.querySelectorAll('[data-testid="cb-suggestions"] li p:first-child')].map((p) => p.textContent)
    expect(names).toEqual(ten.slice(0, 8).map((s) => s.file_name))
  })

  // A document with no page count says nothing of pages on its row, and its
  // preview says the count is unknown; removing the selected document
  // clears the selection with its redactions and comments.
  it('names an unknown page count and forgets a removed selection', async () => {
    await show([item('i1', 'Affidavit of service', null), item('i2', 'Notice of Motion', 2)])
    expect(rowOf('Affidavit of service').querySelector('[data-testid="cb-item-details"]')?.textContent).toBe('matter file')
    expect(rowOf('Notice of Motion').querySelector('[data-testid="cb-item-details"]')?.textContent).toBe('matter file · 2 pp')
    await select('Affidavit of service')
    await vi.waitFor(() => expect(text('cb-preview')).toContain('Page count unknown'))
    expect(text('cb-redactions')).toContain('Redactions — Affidavit of service')
    expect(text('cb-comments')).not.toBeNull()
    await act(async () => (rowOf('Affidavit of service').querySelector('button[aria-label="Remove Affidavit of service"]') as HTMLButtonElement).click())
    expect(rows()).toHaveLength(1)
    expect(document.body.textContent).toContain('Select a document to preview')
    expect(text('cb-preview')).toBeNull()
    expect(text('cb-redactions')).toBeNull()
    expect(text('cb-comments')).toBeNull()
  })

  // A click anywhere on a document's row selects it, its boxes included;
  // removing a document that was not selected selects nothing.
  it.each<[string, (row: Element) => Element]>([
    ['the row itself', (row) => row],
    ['its title box', (row) => row.querySelector('input[id$="-title"]')!],
    ['its exhibit label box', (row) => row.querySelector('input[id$="-exhibit"]')!],
  ])('selects a document on a click on %s', async (_where, target) => {
    await show([item('i1', 'Affidavit of service', 3), item('i2', 'Notice of Motion', 2)])
    await act(async () => (target(rowOf('Notice of Motion')) as HTMLElement).click())
    expect(document.querySelector('[data-testid="cb-preview"] h2')?.textContent).toBe('Notice of Motion')
    expect(text('cb-redactions')).toContain('Redactions — Notice of Motion')
    await act(async () => (rowOf('Affidavit of service').querySelector('button[aria-label="Remove Affidavit of service"]') as HTMLButtonElement).click())
    expect(rows()).toHaveLength(1)
    expect(text('cb-redactions')).toContain('Redactions — Notice of Motion')
  })

  it("lists only the selected document's comments, not another's of the same bundle", async () => {
    const comment = (id: string, item_id: string, body: string) => ({ id, bundle_id: 'b1', item_id, profile_id: null, body, resolved: false, created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z' })
    await show([item('i1', 'Affidavit of service', 3), item('i2', 'Notice of Motion', 2)], [],
      [comment('c1', 'i2', 'Wrong return date'), comment('c2', 'i1', 'Page 3 is upside down')])
    await select('Affidavit of service')
    await vi.waitFor(() => expect(text('cb-comments')).toContain('Page 3 is upside down'))
    expect(text('cb-comments')).not.toContain('Wrong return date')
    await select('Notice of Motion')
    await vi.waitFor(() => expect(text('cb-comments')).toContain('Wrong return date'))
    expect(text('cb-comments')).not.toContain('Page 3 is upside down')
  })

  // A template chosen in the select is applied at once, without asking.
  it('applies a chosen template at once and says so', async () => {
    const confirm = vi.spyOn(window, 'confirm')
    api.courtBundleApi.applyTemplate.mockResolvedValue(workspace([]))
    await show([])
    const choice = document.querySelector('#cb-template') as HTMLSelectElement
    await vi.waitFor(() => expect([...choice.options].map((o) => o.textContent)).toEqual(['Book of Pleadings', 'Core Bundle']))
    expect(choice.value).toBe('book_of_pleadings')
    choice.value = 'core_bundle'
    await act(async () => choice.dispatchEvent(new Event('change', { bubbles: true })))
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Template applied'))
    expect(api.courtBundleApi.applyTemplate.mock.calls).toEqual([['m1', 'core_bundle']])
    expect(confirm).not.toHaveBeenCalled()
  })

  // Each action answers the workspace it stored, and hands that answer to the
  // workspace: the read that follows is the workspace's own affair, and one
  // failing does not make the action a failure.
  it.each<[string, string, () => Promise<void>]>([
    ['applying a template', 'Template applied', async () => {
      const choice = document.querySelector('#cb-template') as HTMLSelectElement
      await vi.waitFor(() => expect(choice.options.length).toBe(2))
      choice.value = 'core_bundle'
      await act(async () => choice.dispatchEvent(new Event('change', { bubbles: true })))
    }],
    ['adding a suggested document', 'Suggested document imported', async () => {
      await vi.waitFor(() => expect(document.querySelector('[aria-label="Add Lease.pdf"]')).not.toBeNull())
      await act(async () => (document.querySelector('[aria-label="Add Lease.pdf"]') as HTMLButtonElement).click())
    }],
  ])('%s hands the answered workspace over and says "%s"', async (_action, said, run) => {
    const answered = workspace([item('i9', 'Lease', 3)])
    api.courtBundleApi.applyTemplate.mockResolvedValue(answered)
    api.courtBundleApi.importMatterFiles.mockResolvedValue(answered)
    refresh.detail.mockImplementation(async (given?: BundleWorkspaceDetail) => { if (given !== answered) throw 'Database error: disk I/O error' })
    await show([], [{ matter_file_id: 'f-lease', file_name: 'Lease.pdf', category: 'general', section_key: 'pleadings', match_reason: 'lease', score: 1 }])
    await run()
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith(said))
    expect(refresh.detail).toHaveBeenCalledWith(answered)
    expect(toast.error).not.toHaveBeenCalled()
  })

  // While the document room is read and its PDFs brought in, no import of
  // any kind can start again; only the current PDFs come in, whatever the
  // case of their ending, in one call.
  it('holds every import back while one runs and brings in the current PDFs in one call', async () => {
    let answer: (files: unknown[]) => void = () => {}
    room.listMatterFiles.mockReturnValue(new Promise((resolve) => { answer = resolve }))
    api.courtBundleApi.importMatterFiles.mockResolvedValue(workspace([]))
    refresh.detail.mockResolvedValue(undefined)
    await show([], [{ matter_file_id: 'f-lease', file_name: 'Lease.pdf', category: 'general', section_key: 'pleadings', match_reason: 'lease', score: 1 }])
    const imports = () => ['Upload PDF to Pleadings', 'Add from document room to Pleadings', 'Add Lease.pdf'].map((name) => document.querySelector<HTMLButtonElement>(`[aria-label="${name}"]`))
    await vi.waitFor(() => expect(imports().every((b) => b && !b.disabled)).toBe(true))
    await act(async () => imports()[1]!.click())
    await vi.waitFor(() => expect(imports().map((b) => b!.disabled)).toEqual([true, true, true]))
    const file = (id: string, file_name: string, is_current = true) => ({ id, file_name, is_current })
    await act(async () => answer([file('a', 'Affidavit.PDF'), file('b', 'Exhibit.pdf'), file('c', 'Exhibit.pdf', false), file('d', 'Note.docx'), file('e', 'Lease.Pdf')]))
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Imported 3 file(s) from document room'))
    expect(api.courtBundleApi.importMatterFiles.mock.calls).toEqual([[{ matterId: 'm1', sectionKey: 'pleadings', matterFileIds: ['a', 'b', 'e'] }]])
    await vi.waitFor(() => expect(imports().map((b) => b!.disabled)).toEqual([false, false, false]))
  })
})
