import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { afterAll, describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { todayIso } from '../../lib/dates'
import type { DdMatterDetail, Deadline } from './api'
import { addDays, defaultDetail, newDeadline } from './model'

const diary = vi.hoisted(() => ({ detail: null as unknown as DdMatterDetail }))
vi.mock('./QuickAdd', () => ({ QuickAdd: () => null }))
vi.mock('./DdContext', () => ({
  useDd: () => ({ matterId: 'm1', matter: { title: 'Sale of 4 Quarry Lane', reference: 'DD-1' }, detail: diary.detail, updateDetail: vi.fn(), resync: vi.fn(), syncing: false }),
}))
import OverviewTab from './OverviewTab'

const { screen } = screenEachTest()

// One clock for the whole file, set before the cases are dated, so that no
// case meets midnight half way.
vi.useFakeTimers({ toFake: ['Date'] })
vi.setSystemTime(new Date(2027, 0, 13, 12, 0, 0))
afterAll(() => {
  vi.useRealTimers()
})

const day = (n: number) => addDays(todayIso(), n)
const tile = (label: string) => document.querySelector(`[data-testid="dd-tile-${label}"]`)?.querySelectorAll('p')[1]?.textContent
const overdueCard = () => [...document.querySelectorAll('h3, [class*="font-semibold"]')].find((e) => e.textContent === 'Overdue deadlines')?.closest('[class*="rounded"]')

// Each case: one deadline on the matter, and what the four tiles and the
// "Overdue deadlines" card then show.
const cases: Array<[string, Partial<Deadline>, { overdue: number; today: number; week: number }]> = [
  ['pending, its due date passed', { status: 'pending', due_date: day(-3) }, { overdue: 1, today: 0, week: 0 }],
  ['postponed, its new date passed too', { status: 'postponed', due_date: day(-10), postponed_to: day(-1) }, { overdue: 1, today: 0, week: 0 }],
  ['postponed to a date ahead, though its old due date passed', { status: 'postponed', due_date: day(-10), postponed_to: day(3) }, { overdue: 0, today: 0, week: 1 }],
  ['completed, its due date passed', { status: 'completed', due_date: day(-3) }, { overdue: 0, today: 0, week: 0 }],
  ['pending, due today', { status: 'pending', due_date: day(0) }, { overdue: 0, today: 1, week: 1 }],
  ['completed, due today', { status: 'completed', due_date: day(0) }, { overdue: 0, today: 1, week: 1 }],
  ['postponed to today', { status: 'postponed', due_date: day(-4), postponed_to: day(0) }, { overdue: 0, today: 1, week: 1 }],
  ['pending, due in a week', { status: 'pending', due_date: day(7) }, { overdue: 0, today: 0, week: 1 }],
  ['pending, due in eight days', { status: 'pending', due_date: day(8) }, { overdue: 0, today: 0, week: 0 }],
  ['due this week but postponed beyond it', { status: 'postponed', due_date: day(2), postponed_to: day(12) }, { overdue: 0, today: 0, week: 0 }],
  ['postponed to a text that is no date, its due date passed', { status: 'postponed', due_date: day(-3), postponed_to: 'after the hearing' }, { overdue: 0, today: 0, week: 0 }],
]

describe('the diary overview of a matter counts by the date a deadline now falls', () => {
  it.each(cases)('%s', async (_, fields, want) => {
    const d: Deadline = { ...newDeadline('m1'), id: 'd1', title: 'Lodge the defence', ...fields }
    diary.detail = { ...defaultDetail('m1'), deadlines: [d] }
    await act(async () => screen.root.render(<MemoryRouter><OverviewTab /></MemoryRouter>))
    expect([tile('Total'), tile('Overdue'), tile('Due today'), tile('Due this week')])
      .toEqual(['1', String(want.overdue), String(want.today), String(want.week)])
    expect(document.querySelector('[data-testid="dd-tile-Overdue"] .text-red-700') !== null).toBe(want.overdue > 0)
    const card = overdueCard()
    expect(card ? card.textContent : null).toEqual(want.overdue ? expect.stringContaining('Lodge the defence') : null)
  })
})
