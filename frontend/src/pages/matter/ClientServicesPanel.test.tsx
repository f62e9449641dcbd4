// The client pack button: the toast after a build counts what went into the
// pack in the same words whatever the count. The payment request card: a
// failed read of what is due is said, never shown as nothing due.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
const api = vi.hoisted(() => ({
  clientPackBuild: vi.fn(),
  clientPackGetMeta: vi.fn(async () => null),
  paymentRequestBalanceSummary: vi.fn(),
  paymentRequestList: vi.fn(async () => []),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/clientServices', () => api)
vi.mock('../../api/firmTemplates', () => ({ firmTemplatesApi: { listTemplates: async () => [] } }))
vi.mock('../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), downloadsThroughBrowser: () => false }))
import { ClientPackButton, PaymentRequestCard } from './ClientServicesPanel'

const { screen } = screenEachTest()

describe('the client pack button', () => {
  it.each([
    [['Outstanding items list'], 'Client pack ready (1 items): client_pack_CS-9.zip'],
    [['Outstanding items list', 'Engagement letter', 'Document: Contract.pdf'], 'Client pack ready (3 items): client_pack_CS-9.zip'],
  ])('after a pack of %j says %j', async (items, said) => {
    api.clientPackBuild.mockResolvedValue({ zip_path: '/data/exports/client_pack/m1/client_pack_CS-9.zip', items_included: items, built_at: '2026-03-02T10:15:00Z' })
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient()}><ClientPackButton matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => buttonNamed('Prepare client pack').click())
    expect(toast.success).toHaveBeenCalledWith(said)
  })
})

describe('the payment request card', () => {
  const nothingDue = {
    matter_id: 'm1', cs_balance_due_cents: null, ca_balance_cents: 0, ca_cleared_credits_cents: 0,
    search_money_due_cents: 0, outstanding_completion_cents: null, payment_requests_pending_cents: 0,
  }
  it.each([
    ['read with nothing due', () => api.paymentRequestBalanceSummary.mockResolvedValue(nothingDue), null,
      'No figure is due from the matter’s tools: type the amount to request.'],
    ['not read', () => api.paymentRequestBalanceSummary.mockRejectedValue('Serialization error: missing field `meta`'),
      'Serialization error: missing field `meta`', 'Type the amount to request.'],
  ])('with the figures %s says so', async (_case, answer, alert, asks) => {
    answer()
    await act(async () => screen.root.render(<PaymentRequestCard matterId="m1" profileId="p1" showConveyancing />))
    await act(async () => {
      await vi.waitFor(() => expect(api.paymentRequestList).toHaveBeenCalled())
    })
    await vi.waitFor(() => {
      expect(document.querySelector('[role="alert"]')?.textContent ?? null).toBe(alert)
      expect(document.querySelector('[data-testid="payment-asks"]')?.textContent).toBe(asks)
    })
  })
})
