// The client pack button: the toast after a build counts what went into the
// pack in the same words whatever the count. The portal card: a link the
// clipboard refused is never said to be copied. The payment request card: a
// failed read of what is due is said, never shown as nothing due.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  clientPackBuild: vi.fn(),
  clientPackGetMeta: vi.fn(async () => null),
  paymentRequestBalanceSummary: vi.fn(),
  paymentRequestList: vi.fn(async () => []),
  portalCreateToken: vi.fn(),
  portalGetMatterSummary: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/clientServices', () => api)
vi.mock('../../api/firmTemplates', () => ({ firmTemplatesApi: { listTemplates: async () => [] } }))
vi.mock('../../lib/browserDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), downloadsThroughBrowser: () => false }))
import { ClientPackButton, ClientPortalCard, PaymentRequestCard } from './ClientServicesPanel'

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

describe('the client portal card', () => {
  it.each([
    ['takes the link', true, ['success', 'Portal link created and copied'], ['success', 'Link copied']],
    ['refuses the link', false, ['warning', 'Portal link created — it could not be copied; copy it from the card'], ['error', 'The link could not be copied']],
  ] as const)('when the clipboard %s says so', async (_case, writes, created, copied) => {
    const writeText = vi.fn(async () => {
      if (!writes) throw new DOMException('Write permission denied.', 'NotAllowedError')
    })
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true })
    api.portalGetMatterSummary.mockResolvedValue(null)
    api.portalCreateToken.mockResolvedValue({ portal_path: '/portal/tok-1', token_id: 't1', expires_at: '2027-01-15T10:00:00Z' })
    await act(async () => screen.root.render(<ClientPortalCard matterId="m1" profileId="p1" />))
    await act(async () => buttonNamed('Create portal link').click())
    await vi.waitFor(() => expect(toast[created[0]]).toHaveBeenCalledWith(created[1]))
    expect(document.querySelector('[data-testid="portal-link"]')?.textContent).toBe(`${window.location.origin}/portal/tok-1`)
    await act(async () => buttonNamed('Copy link').click())
    await vi.waitFor(() => expect(toast[copied[0]]).toHaveBeenCalledWith(copied[1]))
    expect(writeText).toHaveBeenCalledTimes(2)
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
