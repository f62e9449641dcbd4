// The compliance panel's counts, each said as a count of its own noun.
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { BundleWorkspaceDetail, ComplianceIssue } from './api'
import { defaultBundleMeta } from './model'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ courtBundleApi: {} }))
vi.mock('./BundleContext', () => ({ actionFailed: vi.fn() }))
import CompliancePanel from './CompliancePanel'

const { screen } = screenEachTest()

const issue = (severity: ComplianceIssue['severity']): ComplianceIssue => ({ code: 'c', severity, message: 'm', item_id: null, section_key: null })
const detail = { matter_id: 'm1', meta: defaultBundleMeta(), compliance: null, bundles: [] } as unknown as BundleWorkspaceDetail
const badges = () => [...document.querySelectorAll('[data-testid="cb-compliance-status"] > *')].map((b) => b.textContent)

describe('the compliance panel counts', () => {
  it.each([
    [['error'], ['Export blocked', '1 error']],
    [['error', 'error', 'warning'], ['Export blocked', '2 errors', '1 warning']],
    [['warning', 'warning', 'info'], ['Export blocked', '2 warnings', '1 info']],
  ] as const)('%j reads %j', async (severities, shown) => {
    const report = { can_export: false, issues: severities.map(issue), checked_at: null }
    await act(async () => screen.root.render(createElement(CompliancePanel, { matterId: 'm1', detail, report, onReport: () => {} })))
    expect(badges()).toEqual(shown)
  })
})

// Each issue says where it lies only when it names a section or a document;
// one about the bundle as a whole is its message and severity alone.
describe('the compliance panel places each issue', () => {
  it('under its message, or not at all', async () => {
    const issues: ComplianceIssue[] = [
      { code: 'a', severity: 'error', message: 'Pages out of order', section_key: 'pleadings', item_id: '5f0c2a9e-77aa-4c1b-9d3e-2b6a0e1f4c11' },
      { code: 'b', severity: 'info', message: 'No cover page', section_key: null, item_id: null },
    ]
    const report = { can_export: false, issues, checked_at: null }
    await act(async () => screen.root.render(createElement(CompliancePanel, { matterId: 'm1', detail, report, onReport: () => {} })))
    const shown = [...document.querySelectorAll('[data-testid="cb-issue"]')].map((b) => [...b.querySelectorAll('p')].map((p) => p.textContent))
    expect(shown).toEqual([['Pages out of order', 'Section: pleadings · Item: 5f0c2a9e…'], ['No cover page']])
  })
})
