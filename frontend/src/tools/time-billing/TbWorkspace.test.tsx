// A matter's billing document that cannot be read (its stored arrangement
// does not read) is told in the back end's words on every tab, never drawn as
// a default arrangement open to editing and saving over the stored one. The
// overview's recent entries keep the order the document gives.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({
  getDetail: vi.fn(), saveDetail: vi.fn(), saveMatterBilling: vi.fn(),
  listStaff: vi.fn(async () => []), getSettings: vi.fn(async () => null),
  exportInvoice: vi.fn(), exportBundle: vi.fn(),
}))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: null }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
vi.mock('../../components/tool/ExportPageLayout', () => ({ default: ({ children }: { children: unknown }) => children }))
vi.mock('../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), handOverExport: vi.fn(async () => {}) }))
import TbWorkspace from './TbWorkspace'

const { screen } = screenEachTest()
const reason = 'Database error: Invalid column type Text at index: 4, name: cap_cents'

async function open(tab: string) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
    createElement(MemoryRouter, { initialEntries: [`/matters/m1/${tab}?tool=time-billing`] }, createElement(TbWorkspace, { matterId: 'm1' })))))
}

const timeEntry = (id: string, entry_date: string) => ({
  id, matter_id: 'm1', staff_id: 's1', entry_date, started_at: null, ended_at: null, duration_minutes: 6, description: `Work ${id}`,
  category: 'general', subcategory: null, billable: true, billed: false, invoice_id: null, hourly_rate_cents: 25_000, amount_cents: 2_500,
  source: 'manual', source_tool_id: null, source_action: null, actor_profile_id: null, created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z',
})
const wip = {
  matter_id: 'm1', matter_title: '', matter_reference: null, client_name: null, unbilled_fees_cents: 0, unbilled_disbursements_cents: 0,
  unbilled_total_cents: 0, unbilled_minutes: 0, billed_ytd_cents: 0, last_entry_date: null, alert_threshold_cents: 500_000, over_threshold: false,
}

const invoice = (id: string) => ({ id, matter_id: 'm1', invoice_number: id, status: 'draft', gross_cents: 12_300, created_at: '2026-03-02T10:00:00Z' })
const detailWith = (invoices: object[]) => ({
  schema_version: 1, matter_id: 'm1', meta: {}, billing: { matter_id: 'm1', billing_model: 'hourly', vat_rate_override: null },
  time_entries: [], disbursements: [], invoices, wip, created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z', billing_unread: null,
})
const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === name || b.textContent === name)

describe('the billing workspace', () => {
  // The back end lists the entries latest day first, reading a date stored
  // without leading zeros for the day it names; the overview shows its first five.
  it('lists the five recent entries in the order the document gives them', async () => {
    const entries = [['dec', '2026-12-31'], ['may', '2026-05-01'], ['mar10', '2026-03-10'], ['mar1', '2026-3-1'], ['feb', '2026-2-09'], ['jan', '2026-01-05']]
    api.getDetail.mockImplementation(async () => ({
      schema_version: 1, matter_id: 'm1', meta: {}, billing: { matter_id: 'm1', billing_model: 'hourly', vat_rate_override: null },
      time_entries: entries.map(([id, day]) => timeEntry(id, day)), disbursements: [], invoices: [], wip,
      created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z', billing_unread: null,
    }))
    await open('overview')
    const shown = () => [...document.querySelectorAll('[data-testid="trb-recent-entries"] li p:first-child')].map((p) => p.textContent)
    await vi.waitFor(() => expect(shown()).toEqual(['Work dec', 'Work may', 'Work mar10', 'Work mar1', 'Work feb']))
  })

  it.each(['billing', 'overview', 'invoices'])('on the %s tab shows a document that cannot be read as the reason, with no form', async (tab) => {
    api.getDetail.mockImplementation(async () => Promise.reject(reason))
    await open(tab)
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toContain(reason))
    expect(document.querySelectorAll('input, select, textarea')).toHaveLength(0)
    expect(api.saveDetail).not.toHaveBeenCalled()
    expect(api.saveMatterBilling).not.toHaveBeenCalled()
  })

  it('on the export tab without invoices says so and offers no bundle', async () => {
    api.getDetail.mockImplementation(async () => detailWith([]))
    await open('export')
    await vi.waitFor(() => expect(document.body.textContent).toContain('No invoices for this case yet. Use the Invoices tab to generate one.'))
    expect(button('Export ZIP bundle')?.disabled).toBe(true)
    expect(api.exportBundle).not.toHaveBeenCalled()
  })

  // One invoice's export waits on its own three buttons, not on another invoice's.
  it('holds an invoice\'s three export buttons while one of its exports runs', async () => {
    api.getDetail.mockImplementation(async () => detailWith([invoice('INV-1'), invoice('INV-2')]))
    let finish: (r: { path: string }) => void = () => {}
    api.exportInvoice.mockImplementation(() => new Promise((resolve) => { finish = resolve }))
    await open('export')
    await vi.waitFor(() => expect(button('Export INV-1 as PDF')).toBeDefined())
    await act(async () => button('Export INV-1 as PDF')!.click())
    expect(api.exportInvoice).toHaveBeenCalledWith('INV-1', 'pdf')
    const held = (n: string) => ['DOCX', 'PDF', 'XLSX'].map((f) => button(`Export ${n} as ${f}`)!.disabled)
    expect(held('INV-1')).toEqual([true, true, true])
    expect(held('INV-2')).toEqual([false, false, false])
    await act(async () => finish({ path: '/tmp/invoice_INV-1.pdf' }))
    await vi.waitFor(() => expect(held('INV-1')).toEqual([false, false, false]))
  })
})
