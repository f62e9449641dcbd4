// The matter's fee arrangement: a stored one that did not read is said so
// with its reason, and neither shown as the default nor offered for editing
// (a save would replace what is stored).
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listFixedFeeTemplates: vi.fn(), saveMatterBilling: vi.fn(), applyFixedFeeTemplate: vi.fn() }))
const tb = vi.hoisted(() => ({ unread: null as null | string }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('./TbContext', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  useTb: () => ({
    matterId: 'm1',
    detail: {
      billing: { matter_id: 'm1', billing_model: 'hourly', narrative_mode: 'detailed', fixed_fee_cents: null, notes: null },
      billing_unread: tb.unread,
      wip: { matter_id: 'm1', unbilled_fees_cents: 0, unbilled_disbursements_cents: 0, unbilled_total_cents: 0, unbilled_minutes: 0, last_entry_date: null, over_threshold: false },
      time_entries: [],
      disbursements: [],
      invoices: [],
    },
    updateDetail: vi.fn(),
  }),
}))
import { BillingTab } from './InvoiceTabs'

const { screen } = screenEachTest()
const reason = 'Database error: Invalid column type Text at index: 4, name: cap_cents'

describe('the fee arrangement', () => {
  // Each case: the detail's unread reason, then the alert shown and whether
  // the arrangement's fields and the templates' buttons are offered.
  it.each([
    ['offers the stored arrangement for editing', null, null, true],
    ['says an arrangement that did not read and offers nothing to save over it', reason, `The billing arrangement could not be read: ${reason}`, false],
  ] as const)('%s', async (_, unread, said, editable) => {
    tb.unread = unread
    api.listFixedFeeTemplates.mockReset().mockResolvedValue([{ template_key: 'remortgage', title: 'Remortgage / transfer — fixed fee', description: 'Remortgage.', fixed_fee_cents: 125000 }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(BillingTab))))
    await vi.waitFor(() => expect(api.listFixedFeeTemplates).toHaveBeenCalled())
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    if (editable) await vi.waitFor(() => expect(document.querySelector('button[aria-label^="Apply to matter"]')).not.toBeNull())
    expect(document.querySelector('[role="alert"]')?.textContent ?? null).toBe(said)
    expect(document.getElementById('trb-billing-model') != null).toBe(editable)
    expect(document.getElementById('trb-billing-notes') != null).toBe(editable)
    expect(document.querySelector('button[aria-label^="Apply to matter"]') != null).toBe(editable)
  })
})
