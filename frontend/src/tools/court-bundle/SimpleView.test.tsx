// "Simple view" shows the bundle index, the compliance messages and the time
// of the last check in larger text; with it off they keep the small size the other panels use.
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import type { BundleWorkspaceDetail, ComplianceReport, IndexRow } from './api'
import { defaultBundleMeta } from './model'
import { dateTimeIE } from '../../lib/dates'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ courtBundleApi: {} }))
vi.mock('./BundleContext', () => ({ actionFailed: vi.fn() }))
import CompliancePanel from './CompliancePanel'
import IndexTable from './IndexTable'

const { screen } = screenEachTest()

const row: IndexRow = { tab: 'A', section: 'Pleadings', title: 'Plenary Summons', exhibit: null, page_start: 1, page_end: 3, date: null, notes: null }
const report: ComplianceReport = {
  can_export: false,
  issues: [{ code: 'c', severity: 'error', message: 'The Pleadings section is empty', item_id: null, section_key: null }],
  checked_at: null,
}
const checkedAt = '2026-03-04T10:05:00Z'
const detail = (simple: boolean) =>
  ({ matter_id: 'm1', meta: { ...defaultBundleMeta(), simple_view: simple }, compliance: null, bundles: [] }) as unknown as BundleWorkspaceDetail

// The size class of the element that holds the given text.
const sizeOf = (text: string) => {
  const cell = [...document.querySelectorAll('td, p')].find((e) => e.textContent === text)
  const sized = cell?.closest('.text-base, .text-sm')
  return sized?.classList.contains('text-base') ? 'larger' : sized?.classList.contains('text-sm') ? 'small' : 'unsized'
}

describe('Simple view', () => {
  it.each([
    ['the index', (simple: boolean) => createElement(IndexTable, { rows: [row], totalPages: 3, simple }), 'Plenary Summons'],
    ['the compliance messages', (simple: boolean) => createElement(CompliancePanel, { matterId: 'm1', detail: detail(simple), report, onReport: () => {} }), 'The Pleadings section is empty'],
    ['the time of the last check', (simple: boolean) => createElement(CompliancePanel, { matterId: 'm1', detail: detail(simple), report: { ...report, checked_at: checkedAt }, onReport: () => {} }), `Last checked: ${dateTimeIE(checkedAt)}`],
  ] as const)('shows %s larger while on', async (_what, render, text) => {
    await act(async () => screen.root.render(render(false)))
    expect(sizeOf(text)).toBe('small')
    await act(async () => screen.root.render(render(true)))
    expect(sizeOf(text)).toBe('larger')
  })
})
