// The client pack button: the toast after a build counts what went into the
// pack in the same words whatever the count, and a last build it could not
// read is said, never shown as none. The portal card: a link the
// clipboard refused is never said to be copied, a link it could not read is
// never shown as none, and one whose time has passed is not called active. The payment request card: a
// failed read of what is due is said, never shown as nothing due; completion
// funds are offered on a conveyancing matter only, each purpose suggests its
// own figure, and only the three newest requests are listed.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  clientPackBuild: vi.fn(),
  clientPackGetMeta: vi.fn(async () => null),
  paymentRequestBalanceSummary: vi.fn(),
  paymentRequestList: vi.fn(async (): Promise<unknown[]> => []),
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
    expect(document.body.textContent).toContain('Last built 02/03/2026')
  })
  it('says a refused build is the pack failing, with the reason, and shows no build', async () => {
    api.clientPackBuild.mockRejectedValueOnce('IO error: Permission denied')
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient()}><ClientPackButton matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => buttonNamed('Prepare client pack').click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Client pack failed', { description: 'IO error: Permission denied' }))
    expect(toast.success).not.toHaveBeenCalled()
    expect(buttonNamed('Prepare client pack').disabled).toBe(false)
    expect(document.body.textContent).not.toContain('Last built')
  })
  it('says when the last build could not be read, never that there was none, and reads it on "Try again"', async () => {
    api.clientPackGetMeta.mockRejectedValueOnce('Serialization error: A saved record could not be read: missing field `built_at`')
    api.clientPackGetMeta.mockResolvedValueOnce({ last_zip_path: '/data/client_pack_CS-9.zip', built_at: '2026-03-02T10:15:00Z', items_included: [] } as never)
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}><ClientPackButton matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => {
      await vi.waitFor(() => expect(document.querySelector('[data-testid="pack-meta-failed"] [role="alert"]')?.textContent).toBe('When the pack was last built could not be read: Serialization error: A saved record could not be read: missing field `built_at`'))
    })
    await act(async () => buttonNamed('Try again').click())
    await act(async () => {
      await vi.waitFor(() => expect(document.body.textContent).toContain('Last built 02/03/2026'))
    })
    expect(document.querySelector('[data-testid="pack-meta-failed"]')).toBeNull()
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
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient()}><ClientPortalCard matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => buttonNamed('Create portal link').click())
    await vi.waitFor(() => expect(toast[created[0]]).toHaveBeenCalledWith(created[1]))
    expect(document.querySelector('[data-testid="portal-link"]')?.textContent).toBe(`${window.location.origin}/portal/tok-1`)
    await act(async () => buttonNamed('Copy link').click())
    await vi.waitFor(() => expect(toast[copied[0]]).toHaveBeenCalledWith(copied[1]))
    expect(writeText).toHaveBeenCalledTimes(2)
  })
  it.each([
    ['2099-01-15T10:00:00Z', 'Active until 15/01/2099 · 2 uploads · 1 pending signature'],
    ['2020-01-15T10:00:00Z', 'Expired on 15/01/2020 · 2 uploads · 1 pending signature'],
  ])('says a link it could not read, never that there is none, and on "Try again" reads one ending %s as %j', async (expires, said) => {
    api.portalGetMatterSummary.mockRejectedValueOnce('Database error: database is locked')
    api.portalGetMatterSummary.mockResolvedValueOnce({ token_id: 't1', expires_at: expires, revoked: false, created_at: '2020-01-01T10:00:00Z', uploads_count: 2, pending_signatures: 1 })
    await act(async () => screen.root.render(<QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}><ClientPortalCard matterId="m1" profileId="p1" /></QueryClientProvider>))
    await act(async () => {
      await vi.waitFor(() => expect(document.querySelector('[data-testid="portal-summary-failed"] [role="alert"]')?.textContent).toBe('The portal link could not be read: Database error: database is locked'))
    })
    expect(document.querySelector('[data-testid="portal-summary"]')).toBeNull()
    await act(async () => buttonNamed('Try again').click())
    await act(async () => {
      await vi.waitFor(() => expect(document.querySelector('[data-testid="portal-summary"]')?.textContent).toBe(said))
    })
    expect(document.querySelector('[data-testid="portal-summary-failed"]')).toBeNull()
    expect(buttonNamed('Revoke')).toBeTruthy()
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

  const request = (id: string, purpose: string, amount: number) => ({
    id, matter_id: 'm1', purpose, amount_cents: amount, description: '', payment_reference: 'R-1 — Payment',
    pdf_path: null, ca_transaction_id: null, status: 'pending', created_at: '2026-03-01T10:00:00Z',
  })
  const options = () => [...document.querySelectorAll('select option')].map((o) => o.textContent)
  const suggested = () => document.querySelector('[data-testid="payment-suggested"]')?.textContent ?? null
  const amountBox = () => document.querySelector<HTMLInputElement>('input[inputmode="decimal"]')!

  it.each([
    [true, ['Search fees', 'Completion funds']],
    [false, ['Search fees']],
  ])('on a conveyancing matter (%s) offers %j', async (conveyancing, offered) => {
    api.paymentRequestBalanceSummary.mockResolvedValue(nothingDue)
    api.paymentRequestList.mockResolvedValue([])
    await act(async () => screen.root.render(<PaymentRequestCard matterId="m1" profileId="p1" showConveyancing={conveyancing} />))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="payment-asks"]')?.textContent).toContain('No figure is due'))
    expect(options()).toEqual(offered)
  })

  it('suggests each purpose its own figure and lists the three newest requests', async () => {
    api.paymentRequestBalanceSummary.mockResolvedValue({ ...nothingDue, search_money_due_cents: 19550, cs_balance_due_cents: 123456, outstanding_completion_cents: 123456 })
    api.paymentRequestList.mockResolvedValue([
      request('r4', 'completion_funds', 100000), request('r3', 'custom', 5000), request('r2', 'search_money', 19550), request('r1', 'search_money', 700),
    ])
    await act(async () => screen.root.render(<PaymentRequestCard matterId="m1" profileId="p1" showConveyancing />))
    await vi.waitFor(() => expect(suggested()).toBe('Suggested amount: €195.50 (Search fees)'))
    expect(amountBox().value).toBe('195.50')
    expect([...document.querySelectorAll('[aria-label="Recent payment requests"] li')].map((li) => li.textContent)).toEqual([
      'Completion funds — €1,000.00 · Awaiting funds', 'Custom amount — €50.00 · Awaiting funds', 'Search fees — €195.50 · Awaiting funds',
    ])
    await enterValue(document.querySelector('select')!, 'completion_funds')
    await vi.waitFor(() => expect(suggested()).toBe('Suggested amount: €1,234.56 (Completion funds)'))
    expect(amountBox().value).toBe('1234.56')
  })
})
