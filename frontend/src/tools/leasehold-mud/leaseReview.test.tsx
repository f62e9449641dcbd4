// The unexpired term and the apportionment schedule worked out on the back
// end while the user goes on typing: the answer brings what was worked out
// only, and only for the figures it was asked about.
import { act } from 'react'
import { describe, expect, it, vi } from 'vitest'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
const calculateLeaseTerm = vi.fn()
const calculateApportionment = vi.fn()
vi.mock('./api', async (importOriginal) => {
  const real = await importOriginal<typeof import('./api')>()
  return { ...real, lmudApi: { ...real.lmudApi, calculateLeaseTerm: (r: unknown) => calculateLeaseTerm(r), calculateApportionment: (a: unknown) => calculateApportionment(a) } }
})
import type { ApportionmentState, LeaseReview } from './api'
import { CalculatorsTab, LeaseReviewTab } from './EditTabs'
import { completeDetail } from './model'
import { tabEachTest } from './testTab'

const tab = tabEachTest()

const asked: LeaseReview = {
  ...completeDetail({ matter_id: 'm1' }).lease_review, lease_date: '2000-01-01', term_years: '999', review_notes: 'Before',
}

function type(selector: string, value: string) {
  const field = tab.host.querySelector(selector) as HTMLInputElement | HTMLTextAreaElement
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype
  Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(field, value)
  field.dispatchEvent(new Event('input', { bubbles: true }))
}

describe('the unexpired term answered while the review is edited', () => {
  const cases: { name: string; meanwhile: [string, string]; expected: Partial<LeaseReview> }[] = [
    { name: 'notes typed meanwhile stay, and the term is put in', meanwhile: ['#lmud-l-notes', 'Typed while it was worked out'],
      expected: { review_notes: 'Typed while it was worked out', unexpired_term: '975 years', term_years: '999' } },
    { name: 'a term changed meanwhile keeps the review as typed, without the old lease\'s term', meanwhile: ['#lmud-l-term_years', '500'],
      expected: { review_notes: 'Before', unexpired_term: null, term_years: '500' } },
  ]
  for (const c of cases) {
    it(c.name, async () => {
      let answer: (r: LeaseReview) => void = () => {}
      calculateLeaseTerm.mockImplementation((sent: LeaseReview) => new Promise<LeaseReview>((resolve) => {
        answer = (r) => resolve(r)
        expect(sent).toEqual(asked)
      }))
      const stored = await tab.draw(LeaseReviewTab, { ...completeDetail({ matter_id: 'm1' }), lease_review: asked })
      const calculate = [...tab.host.querySelectorAll('button')].find((b) => b.textContent === 'Calculate')!
      await act(async () => calculate.click())
      await act(async () => type(...c.meanwhile))
      await act(async () => answer({ ...asked, unexpired_term: '975 years' }))
      expect(stored().lease_review).toEqual({ ...asked, ...c.expected })
    })
  }
})

describe('the apportionment answered while the calculator is edited', () => {
  const inputs: ApportionmentState = {
    ...completeDetail({ matter_id: 'm1' }).apportionment, completion_date: '2026-07-01', service_charge_year_end: '2026-12-31', service_charge_annual: 1200, notes: 'Before',
  }
  const line = { key: 'service_charge', label: 'Service charge', annual_amount: 1200, vendor_days: 181, purchaser_days: 184, vendor_share: 595.07, purchaser_share: 604.93, direction: 'payable_by_purchaser' }
  const cases: { name: string; meanwhile: [string, string]; expected: Partial<ApportionmentState> }[] = [
    { name: 'notes typed meanwhile stay, and the schedule is put in', meanwhile: ['#lmud-a-notes', 'Typed while it was worked out'],
      expected: { notes: 'Typed while it was worked out', lines: [line], net_adjustment: 9.86 } },
    { name: 'an amount changed meanwhile keeps the inputs as typed, without the old figures\' schedule', meanwhile: ['#lmud-a-service_charge_annual', '2400'],
      expected: { service_charge_annual: 2400, lines: [], net_adjustment: null } },
  ]
  for (const c of cases) {
    it(c.name, async () => {
      let answer: (a: ApportionmentState) => void = () => {}
      calculateApportionment.mockImplementation((sent: ApportionmentState) => new Promise<ApportionmentState>((resolve) => {
        answer = (a) => resolve(a)
        expect(sent).toEqual(inputs)
      }))
      const stored = await tab.draw(CalculatorsTab, { ...completeDetail({ matter_id: 'm1' }), apportionment: inputs })
      const calculate = [...tab.host.querySelectorAll('button')].find((b) => b.textContent === 'Calculate apportionment')!
      await act(async () => calculate.click())
      await act(async () => type(...c.meanwhile))
      await act(async () => answer({ ...inputs, notes: 'Before', lines: [line] as ApportionmentState['lines'], net_adjustment: 9.86 }))
      expect(stored().apportionment).toEqual({ ...inputs, lines: [], net_adjustment: null, ...c.expected })
    })
  }
})

describe('a stored lease date written day first', () => {
  // Older builds and imports may have stored the day first; the lease term
  // calculation reads those forms, so the box must show the date, keep it as
  // stored through other edits, and let it be cleared.
  const cases: { stored: string; shown: string; cleared: string | null }[] = [
    { stored: '01/06/2001', shown: '01/06/2001', cleared: null },
    { stored: '1-6-2001', shown: '01/06/2001', cleared: null },
    { stored: '2001-06-01', shown: '01/06/2001', cleared: null },
    // No date at all: shown as kept, so the user sees it and can clear it.
    { stored: 'June 2001', shown: 'June 2001', cleared: null },
  ]
  for (const c of cases) {
    it(`"${c.stored}" shows "${c.shown}", is kept through other edits, and clearing the box stores ${JSON.stringify(c.cleared)}`, async () => {
      const stored = await tab.draw(LeaseReviewTab, { ...completeDetail({ matter_id: 'm1' }), lease_review: { ...asked, lease_date: c.stored } })
      expect((tab.host.querySelector('#lmud-l-date') as HTMLInputElement).value).toBe(c.shown)
      await act(async () => type('#lmud-l-notes', 'Read the lease'))
      expect(stored().lease_review).toEqual({ ...asked, lease_date: c.stored, review_notes: 'Read the lease' })
      await act(async () => type('#lmud-l-date', ''))
      expect(stored().lease_review.lease_date).toBe(c.cleared)
    })
  }
})
