// The money badges under the client account balance: which show, in which
// order and how marked, from the matter's balance summary; a matter that is
// not a conveyancing one never shows what the closing statement asks for or
// a shortfall, a shortfall stands in for the search fees due, and with no
// money to show (or no summary) nothing is drawn at all.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'
import type { PaymentBalanceSummary } from '../../api/clientServices'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ paymentRequestBalanceSummary: vi.fn() }))
vi.mock('../../api/clientServices', () => api)
import { FundsBadges } from './FundsBadges'

const { screen } = screenEachTest()

function summary(over: Partial<PaymentBalanceSummary>): PaymentBalanceSummary {
  return {
    matter_id: 'm1',
    ca_balance_cents: 0,
    ca_cleared_credits_cents: 0,
    cs_balance_due_cents: null,
    outstanding_completion_cents: null,
    search_money_due_cents: 0,
    payment_requests_pending_cents: 0,
    ...over,
  }
}

const everything = { cs_balance_due_cents: 5_875_500, ca_cleared_credits_cents: 150_000, outstanding_completion_cents: 5_725_500, search_money_due_cents: 19_550 }

const cases: { name: string; answer: () => Promise<PaymentBalanceSummary>; conveyancing: boolean; badges: string[] | null }[] = [
  { name: 'no client money and no search fees due', answer: async () => summary({ cs_balance_due_cents: 0, outstanding_completion_cents: 0 }), conveyancing: true, badges: null },
  {
    name: 'a shortfall hides the search fees due',
    answer: async () => summary(everything),
    conveyancing: true,
    badges: ['outline CS due: €58,755.00', 'secondary CA cleared: €1,500.00', 'destructive Shortfall: €57,255.00'],
  },
  {
    name: 'a matter that is not a conveyancing one shows no statement figure and no shortfall',
    answer: async () => summary(everything),
    conveyancing: false,
    badges: ['secondary CA cleared: €1,500.00', 'outline Search fees due: €195.50'],
  },
  {
    name: 'with the completion money all in, the search fees due show',
    answer: async () => summary({ ...everything, cs_balance_due_cents: 150_000, outstanding_completion_cents: 0 }),
    conveyancing: true,
    badges: ['outline CS due: €1,500.00', 'secondary CA cleared: €1,500.00', 'outline Search fees due: €195.50'],
  },
  { name: 'a summary that cannot be read', answer: () => Promise.reject('Database error: database is locked'), conveyancing: true, badges: null },
]

describe('the funds badges', () => {
  it.each(cases)('$name', async ({ answer, conveyancing, badges }) => {
    api.paymentRequestBalanceSummary.mockImplementation(answer)
    await act(async () => screen.root.render(<FundsBadges matterId="m1" caBalanceCents={0} showConveyancing={conveyancing} />))
    expect(api.paymentRequestBalanceSummary).toHaveBeenCalledWith('m1')
    // Drawn once the answer (or the refusal) has come.
    const answered: Promise<unknown> = api.paymentRequestBalanceSummary.mock.results[0].value
    await act(async () => {
      await answered.catch(() => undefined)
    })
    const drawn = document.querySelector('[data-testid="funds-badges"]')
    if (badges === null) {
      expect(drawn).toBeNull()
      expect(document.body.textContent).toBe('')
      return
    }
    // Each badge's look is named in its class list by the shared badge's variant.
    const variantOf = (el: Element) => (/\bbg-destructive\b/.test(el.className) ? 'destructive' : /\bbg-secondary\b/.test(el.className) ? 'secondary' : 'outline')
    expect([...drawn!.children].map((b) => `${variantOf(b)} ${b.textContent}`)).toEqual(badges)
  })
})
