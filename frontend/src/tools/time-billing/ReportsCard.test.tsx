// The billing hub's reports card: a period found empty says so, but a report
// still being read, or refused, is never shown as a period with nothing in it.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getTimeReport: vi.fn(), getBillingReport: vi.fn(), getProfitabilityReport: vi.fn() }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
import ReportsCard from './ReportsCard'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const period = { period_from: '2026-01-01', period_to: '2026-03-31' }
const empty = {
  time: { ...period, rows: [], total_billable_minutes: 0, total_amount_cents: 0 },
  billing: { ...period, rows: [], total_gross_cents: 0, total_outstanding_cents: 0 },
  profit: { ...period, rows: [], total_fees_billed_cents: 0, total_wip_cents: 0, total_margin_cents: 0 },
}
const never = () => new Promise<never>(() => undefined)
const refused = () => Promise.reject(new Error(reason))

const sectionText = (id: string) => document.querySelector(`[aria-labelledby="${id}"]`)?.lastElementChild?.textContent
const sections = () => ['trb-report-time', 'trb-report-billing', 'trb-report-profit'].map(sectionText)

describe('the reports card', () => {
  it.each<[string, () => Promise<unknown>, () => Promise<unknown>, () => Promise<unknown>, string[]]>([
    ['read and empty', async () => empty.time, async () => empty.billing, async () => empty.profit,
      ['No time recorded in this period.', 'No invoices issued in this period.', 'Nothing billed in this period.']],
    ['still being read', never, never, never, ['Loading…', 'Loading…', 'Loading…']],
    ['refused, the billing report only', async () => empty.time, refused, async () => empty.profit,
      ['No time recorded in this period.', `The billing report could not be read: ${reason}`, 'Nothing billed in this period.']],
    ['all refused', refused, refused, refused,
      [`The time report could not be read: ${reason}`, `The billing report could not be read: ${reason}`, `The profitability report could not be read: ${reason}`]],
  ])('with the reports %s says so in each section', async (_case, time, billing, profit, said) => {
    api.getTimeReport.mockImplementation(time)
    api.getBillingReport.mockImplementation(billing)
    api.getProfitabilityReport.mockImplementation(profit)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ReportsCard, { viewer: { viewerProfileId: 'p1', viewerIsMaster: true } }))))
    await vi.waitFor(() => expect(sections()).toEqual(said))
  })
})
