// The unexpired term worked out on the back end while the user goes on typing
// in the review: the answer brings the term only, and only for the lease it
// was asked about.
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
const calculateLeaseTerm = vi.fn()
vi.mock('./api', async (importOriginal) => {
  const real = await importOriginal<typeof import('./api')>()
  return { ...real, lmudApi: { ...real.lmudApi, calculateLeaseTerm: (r: unknown) => calculateLeaseTerm(r) } }
})
import type { LeaseReview, LmudDetail } from './api'
import { LeaseReviewTab } from './EditTabs'
import { completeDetail } from './model'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const asked: LeaseReview = {
  ...completeDetail({ matter_id: 'm1' }).lease_review, lease_date: '2000-01-01', term_years: '999', review_notes: 'Before',
}

function type(selector: string, value: string) {
  const field = host.querySelector(selector) as HTMLInputElement | HTMLTextAreaElement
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
      let current: LmudDetail = { ...completeDetail({ matter_id: 'm1' }), lease_review: asked }
      const render = () => root.render(
        <MemoryRouter><LeaseReviewTab matterId="m1" detail={current} reload={async () => {}} edit={(change) => { current = change(current); render() }} /></MemoryRouter>,
      )
      await act(async () => render())
      const calculate = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Calculate')!
      await act(async () => calculate.click())
      await act(async () => type(...c.meanwhile))
      await act(async () => answer({ ...asked, unexpired_term: '975 years' }))
      expect(current.lease_review).toEqual({ ...asked, ...c.expected })
    })
  }
})
