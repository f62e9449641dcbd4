// The reading tabs run their reports on request. A report's figures, or its
// refusal, belong to the period it was run for: once "From" is changed they
// are no longer shown under it, nor when a run answers after its dates moved on.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

// Each report answers for its period: a month's figure is its number in euro
// hundreds, so January gives €100.00 and March €300.00.
const cents = (periodFrom: string) => Number(periodFrom.slice(5, 7)) * 10000
const api = vi.hoisted(() => ({ getProfitabilityReport: vi.fn(), getTimeReport: vi.fn(), getBillingReport: vi.fn() }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('./TbContext', () => ({ useTb: () => ({ actor: 'p1', isMaster: true, settings: null }) }))
import { ProfitabilityTab, ReportsTab } from './ReportTabs'

const { screen } = screenEachTest()

const answers = {
  profitability: (periodFrom: string, periodTo: string) => ({
    period_from: periodFrom, period_to: periodTo, rows: [],
    total_fees_billed_cents: cents(periodFrom), total_wip_cents: 0, total_margin_cents: cents(periodFrom),
  }),
  time: (periodFrom: string, periodTo: string) => ({
    period_from: periodFrom, period_to: periodTo, rows: [], total_billable_minutes: 60, total_amount_cents: cents(periodFrom),
  }),
  billing: (periodFrom: string, periodTo: string) => ({
    period_from: periodFrom, period_to: periodTo, rows: [], total_gross_cents: cents(periodFrom), total_outstanding_cents: 0,
  }),
}

const cases = [
  { report: 'profitability', tab: ProfitabilityTab, call: api.getProfitabilityReport, from: 'trb-profit-from', open: null, button: 'Run report', figure: (e: string) => `Billed: ${e}` },
  { report: 'time', tab: ReportsTab, call: api.getTimeReport, from: 'trb-reports-from', open: null, button: 'Run time report', figure: (e: string) => `Total billable 1h · ${e}` },
  { report: 'billing', tab: ReportsTab, call: api.getBillingReport, from: 'trb-reports-from', open: 'Billing summary', button: 'Run billing report', figure: (e: string) => `Gross ${e} · Outstanding €0.00` },
] as const

const shown = () => document.body.textContent ?? ''

describe('a report run on request', () => {
  it.each(cases)('the $report report shows its figures only under the period it was run for', async ({ report, tab: Tab, call, from, open, button, figure }) => {
    const answer = answers[report]
    call.mockImplementation(async (periodFrom: string, periodTo: string) => answer(periodFrom, periodTo))
    await act(async () => screen.root.render(<Tab />))
    if (open) await act(async () => buttonNamed(open).click())
    const field = () => document.getElementById(from) as HTMLInputElement
    await enterValue(field(), '01/01/2026')
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(shown()).toContain(figure('€100.00')))

    await enterValue(field(), '01/02/2026')
    expect(shown()).not.toContain(figure('€100.00'))
    expect(shown()).not.toContain(figure('€200.00'))

    // A run that answers once the dates have moved on shows nothing.
    let answerLate: () => void = () => {}
    call.mockImplementationOnce((periodFrom: string, periodTo: string) => new Promise((resolve) => { answerLate = () => resolve(answer(periodFrom, periodTo)) }))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(call).toHaveBeenCalledTimes(2))
    await enterValue(field(), '01/03/2026')
    await act(async () => answerLate())
    await vi.waitFor(() => expect(buttonNamed(button).disabled).toBe(false))
    expect(shown()).not.toContain(figure('€200.00'))

    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(shown()).toContain(figure('€300.00')))
    expect(call).toHaveBeenLastCalledWith('2026-03-01', expect.any(String), { viewerProfileId: 'p1', viewerIsMaster: true })
  })

  it.each(cases)('the $report report\'s refusal is told under its own period only', async ({ tab: Tab, call, from, open, button }) => {
    call.mockImplementation(async () => Promise.reject('Database error: disk I/O error'))
    await act(async () => screen.root.render(<Tab />))
    if (open) await act(async () => buttonNamed(open).click())
    const field = () => document.getElementById(from) as HTMLInputElement
    await enterValue(field(), '01/01/2026')
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toBe('Database error: disk I/O error'))
    await enterValue(field(), '01/02/2026')
    expect(document.querySelector('[role="alert"]')).toBeNull()
  })
})
