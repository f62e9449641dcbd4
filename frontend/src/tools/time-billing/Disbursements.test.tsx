// A disbursement once billed is the invoice's: the table calls it "Billed"
// (an unbilled one "WIP") and offers no delete for it, and the invoice
// builder offers only the unbilled ones, so one cost is never billed twice.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement, type FunctionComponent } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getSettings: vi.fn(async () => ({ default_vat_rate: 23 })), listTemplates: vi.fn(async () => []) }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
const disbursement = (id: string, description: string, billed: boolean) => ({
  id, matter_id: 'm1', description, amount_cents: 4_000, vat_applicable: false, ca_transaction_id: null, supplier: null, receipt_ref: null,
  disbursement_date: '2026-03-02', billed, invoice_id: billed ? 'i1' : null, notes: null, created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z',
})
vi.mock('./TbContext', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  useTb: () => ({
    matterId: 'm1',
    detail: {
      billing: { vat_rate_override: null },
      time_entries: [],
      disbursements: [disbursement('d1', 'Land Registry search', false), disbursement('d2', 'Stamp duty', true)],
      invoices: [],
    },
    actor: 'p1',
    settings: { default_vat_rate: 23 },
    refreshAll: vi.fn(),
    saveWaitingEdit: vi.fn(),
  }),
}))
import { DisbursementsTab } from './TimeTabs'
import { InvoicesTab } from './InvoiceTabs'

const { screen } = screenEachTest()

async function render(tab: FunctionComponent) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(tab))))
}

describe('a billed disbursement', () => {
  it('reads "Billed" in the table with no delete, an unbilled one "WIP" with its delete', async () => {
    await render(DisbursementsTab)
    const rows = () => [...document.querySelectorAll('[data-testid="trb-disbursement-table"] tbody tr')].map((tr) => {
      const cells = tr.querySelectorAll('td')
      return [cells[1].textContent, cells[5].textContent, [...tr.querySelectorAll('button')].map((b) => b.getAttribute('aria-label'))]
    })
    await untilDrawn(() => expect(rows()).toHaveLength(2))
    expect(rows()).toEqual([
      ['Land Registry search', 'WIP', ['Edit Land Registry search', 'Delete Land Registry search']],
      ['Stamp duty', 'Billed', ['Edit Stamp duty']],
    ])
  })

  it('is not offered for a new invoice, an unbilled one is', async () => {
    await render(InvoicesTab)
    const offered = () => [...document.querySelectorAll('li label')].map((l) => l.textContent)
    await untilDrawn(() => expect(offered()).toEqual(['Land Registry search — €40.00']))
  })
})
