// A report a check answers is stored in the working copy of the workspace at
// once, not only once the autosave is answered: the merged-PDF tile opens as
// soon as the check allows it, and a tab opened next starts from that report.
import { act, createElement, useState, type ReactNode } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { BundleWorkspaceDetail, ComplianceIssue, ComplianceReport } from './api'
import { defaultBundleMeta } from './model'

const state = vi.hoisted(() => ({ current: null as unknown }))
const api = vi.hoisted(() => ({ evaluateCompliance: vi.fn(), getPreviewHtml: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ courtBundleApi: api }))
// The disclaimer around the export tab reads the firm's settings, no part of this.
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: ReactNode }) => children }))
vi.mock('./BundleContext', () => ({ actionFailed: vi.fn(), useBundle: () => state.current, bundleKeys: { preview: (m: string) => ['court-bundle-preview', m] } }))
import { ComplianceTab, ExportTab, PreviewTab } from './CheckTabs'

const { screen } = screenEachTest()

const issue = (severity: ComplianceIssue['severity']): ComplianceIssue => ({ code: 'c', severity, message: `a ${severity}`, item_id: null, section_key: null })
const report = (can_export: boolean, issues: ComplianceIssue[]): ComplianceReport => ({ can_export, issues, checked_at: null })
const blocked = report(false, [issue('error')])
const twoWarnings = report(true, [issue('warning'), issue('warning')])

const start: BundleWorkspaceDetail = {
  matter_id: 'm1', schema_version: 1, active_bundle_id: 'b1', meta: defaultBundleMeta(), compliance: blocked, created_at: '', updated_at: 'u1', index_rows: [],
  bundles: [{ id: 'b1', label: 'Main bundle', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', total_pages: 1, estimated_sheets: null, sections: [] }],
}

// The workspace as the provider keeps it, across its tabs: `updateDetail`
// changes the working copy, and `open` shows another tab beside it.
const open = vi.hoisted(() => ({ tab: (_t: () => ReactNode) => {} }))
function Workspace({ first }: { first: () => ReactNode }) {
  const [detail, setDetail] = useState(start)
  const [tab, setTab] = useState(() => first)
  open.tab = (t) => setTab(() => t)
  state.current = { matterId: 'm1', detail, updateDetail: (f: (d: BundleWorkspaceDetail) => BundleWorkspaceDetail) => setDetail(f) }
  return tab()
}

const buttonNamed = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name || b.getAttribute('aria-label') === name)
const badges = () => [...document.querySelectorAll('[data-testid="cb-compliance-status"] > *')].map((b) => b.textContent)

async function show(first: () => ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(Workspace, { first }))))
}

async function runCheck() {
  await act(async () => buttonNamed('Run compliance check')!.click())
  await vi.waitFor(() => expect(api.evaluateCompliance).toHaveBeenCalled())
}

describe('a compliance check on the bundle screens', () => {
  it('with two warnings and no error opens the merged PDF at once', async () => {
    api.evaluateCompliance.mockResolvedValue(twoWarnings)
    await show(() => createElement(ExportTab))
    expect(buttonNamed('Download Merged Court Bundle (PDF)')!.disabled).toBe(true)
    await runCheck()
    await vi.waitFor(() => expect(badges()).toEqual(['Ready to export', '2 warnings']))
    expect(buttonNamed('Download Merged Court Bundle (PDF)')!.disabled).toBe(false)
    expect(document.body.textContent).not.toContain('Merged PDF export requires a passing compliance check.')
  })

  it('run on the preview tab is where the compliance tab opened next starts', async () => {
    api.evaluateCompliance.mockResolvedValue(twoWarnings)
    api.getPreviewHtml.mockResolvedValue({ html: '<p>cover</p>', compliance: blocked, index_rows: [] })
    await show(() => createElement(PreviewTab))
    await vi.waitFor(() => expect(badges()).toEqual(['Export blocked', '1 error']))
    await runCheck()
    await vi.waitFor(() => expect(badges()).toEqual(['Ready to export', '2 warnings']))
    await act(async () => open.tab(() => createElement(ComplianceTab)))
    expect(document.querySelector('[data-testid="cb-compliance"]')).not.toBeNull()
    expect(badges()).toEqual(['Ready to export', '2 warnings'])
  })

  // The preview tab holds its compliance panel whatever becomes of the
  // preview: one that cannot be read leaves the document's report and the
  // check to run.
  it('run on a preview tab whose preview could not be read', async () => {
    api.evaluateCompliance.mockResolvedValue(twoWarnings)
    api.getPreviewHtml.mockRejectedValue('Database error: disk I/O error')
    await show(() => createElement(PreviewTab))
    await vi.waitFor(() => expect(document.body.textContent).toContain('No preview available'))
    expect(badges()).toEqual(['Export blocked', '1 error'])
    await runCheck()
    await vi.waitFor(() => expect(badges()).toEqual(['Ready to export', '2 warnings']))
  })
})
