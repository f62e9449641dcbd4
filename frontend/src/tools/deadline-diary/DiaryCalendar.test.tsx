// The diary calendar keeps the month shown apart from the selected day:
// paging months leaves the day where it was, and choosing a day of another
// month, or a week or a day view, brings the month with it.
import { act, createElement, useState } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { DiaryCalendar, DiaryEventList, RiskLevelBadge } from './Pieces'
import { todayIso } from '../../lib/dates'
import type { DiaryCalendarEvent } from './model'

const { screen } = screenEachTest()

const event: DiaryCalendarEvent = {
  date: '2026-03-12', matterId: 'm1', matterTitle: 'Sale of 4 Quarry Lane', matterReference: null, deadlineId: 'd1',
  title: 'Lodge stamp duty return', category: 'stamp_duty', priority: 'normal', status: 'pending', risk: 'low', critical: false, kind: 'due',
}

let shown: { month: string; date: string } = { month: '', date: '' }
function Held() {
  const [month, setMonth] = useState('2026-03')
  const [date, setDate] = useState('2026-03-10')
  shown = { month, date }
  return createElement(DiaryCalendar, { month, onMonthChange: setMonth, selectedDate: date, onSelectedDateChange: setDate, events: [event], onEventClick: () => {} })
}

const button = (name: string) => [...document.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? b.textContent) === name)!
const period = () => document.querySelector('[data-testid="dd-calendar-period"]')!.textContent
const press = (name: string) => act(async () => button(name).click())
const cell = (day: string) => act(async () => (document.querySelector(`[data-day="${day}"]`) as HTMLElement).click())

describe('the diary calendar', () => {
  it.each<[string, Array<() => Promise<void>>, string, { month: string; date: string }]>([
    ['paging to the next month keeps the selected day', [() => press('Next')], 'April 2026', { month: '2026-04', date: '2026-03-10' }],
    ['paging back and forth keeps it too', [() => press('Previous'), () => press('Next'), () => press('Next')], 'April 2026', { month: '2026-04', date: '2026-03-10' }],
    ['a day of the month shown is selected there', [() => press('Next'), () => cell('2026-04-02')], 'April 2026', { month: '2026-04', date: '2026-04-02' }],
    ['a dimmed day of the next month moves the month there', [() => press('Next'), () => cell('2026-05-03')], 'May 2026', { month: '2026-05', date: '2026-05-03' }],
    ['the week view is the selected day\'s week, its month read', [() => press('Next'), () => press('Next'), () => press('Week')], 'Week of 9 Mar 2026', { month: '2026-03', date: '2026-03-10' }],
    ['a week moved into the next month brings the month', [() => press('Week'), ...Array.from({ length: 4 }, () => () => press('Next')), () => press('Month')], 'April 2026', { month: '2026-04', date: '2026-04-07' }],
    ['a day moved into the next month brings the month', [() => press('Day'), ...Array.from({ length: 22 }, () => () => press('Next')), () => press('Month')], 'April 2026', { month: '2026-04', date: '2026-04-01' }],
  ])('%s', async (_case, steps, heading, state) => {
    await act(async () => screen.root.render(createElement(Held)))
    expect(period()).toBe('March 2026')
    for (const step of steps) await step()
    expect(period()).toBe(heading)
    expect(shown).toEqual(state)
    // The agenda follows the selected day, whatever month is shown.
    expect(document.body.textContent).toContain(state.date === '2026-03-10' ? 'Tuesday 10 March 2026' : '')
  })
})

// A deadline of the day names its matter by title and reference: a reference
// stored as blanks is none, so the line runs on to the category.
describe('the day\'s deadlines', () => {
  it.each([
    ['DD-3', 'Sale of 4 Quarry Lane · DD-3 · stamp duty'],
    [null, 'Sale of 4 Quarry Lane · stamp duty'],
    ['   ', 'Sale of 4 Quarry Lane · stamp duty'],
  ])('name a matter with the reference %j as %j', async (matterReference, line) => {
    await act(async () => screen.root.render(createElement(DiaryEventList, { date: event.date, events: [{ ...event, matterReference }], onEventClick: () => {} })))
    expect(document.querySelector('[data-testid="dd-agenda"] p.text-xs')?.textContent).toBe(line)
  })
})

// The head names the period and counts what it holds on a line of its own;
// each chip carries its risk's dot in the risk's colours (low in emerald,
// as its badge); today's number is filled and the selected day's tinted; the
// day view is the day's list with no agenda beneath it.
describe('what the calendar draws', () => {
  const today = todayIso()
  const render = (events: DiaryCalendarEvent[], selectedDate = today) => act(async () => screen.root.render(createElement(DiaryCalendar, {
    month: today.slice(0, 7), onMonthChange: () => {}, selectedDate, onSelectedDateChange: () => {}, events, onEventClick: () => {},
  })))

  it('heads the month with its name and a line counting its items', async () => {
    await render([{ ...event, date: today }])
    expect(period()).toMatch(/^[A-Z][a-z]+ \d{4}$/)
    expect(document.querySelector('[data-testid="dd-calendar-count"]')?.textContent).toBe('1 item in this view')
  })

  it.each<[DiaryCalendarEvent['risk'], string]>([
    ['low', 'emerald'], ['medium', 'amber'], ['high', 'orange'], ['critical', 'red'],
  ])('a %s event\'s chip and badge are %s', async (risk, colour) => {
    await render([{ ...event, date: today, risk }])
    const chip = document.querySelector('[data-testid="dd-event-chip"]')!
    expect(chip.textContent).toBe(event.title)
    expect(chip.querySelector(`[data-dot="${risk}"]`)?.className).toContain(`bg-${colour}-`)
    expect(chip.className).toContain(`bg-${colour}-100`)
    await act(async () => screen.root.render(createElement(RiskLevelBadge, { risk })))
    expect(document.querySelector(`[data-risk="${risk}"]`)?.className).toContain(`bg-${colour}-100`)
  })

  it('fills today\'s number and tints the selected day\'s', async () => {
    const other = `${today.slice(0, 8)}${Number(today.slice(8)) <= 14 ? '20' : '10'}`
    await render([], other)
    const now = document.querySelector(`[data-day="${today}"] button`)!
    const chosen = document.querySelector(`[data-day="${other}"] button`)!
    expect(now.className.split(' ')).toContain('bg-primary')
    expect(chosen.className.split(' ')).toContain('bg-primary/15')
    expect(document.querySelector(`[data-day="${addDaysTo(other)}"] button`)!.className).not.toContain('bg-primary')
  })

  it.each<[string, boolean | undefined, boolean]>([['by default', undefined, true], ['when asked plain', false, false]])('is framed in a gradient %s', async (_case, premium, framed) => {
    await act(async () => screen.root.render(createElement(DiaryCalendar, {
      month: today.slice(0, 7), onMonthChange: () => {}, selectedDate: today, onSelectedDateChange: () => {}, events: [], onEventClick: () => {}, premium,
    })))
    expect(document.querySelector('[data-testid="dd-calendar"]')!.className.includes('bg-gradient-to-br')).toBe(framed)
  })

  it('keeps its own day and view when the caller holds neither, and follows a view the caller holds', async () => {
    await act(async () => screen.root.render(createElement(DiaryCalendar, { month: today.slice(0, 7), onMonthChange: () => {}, events: [], onEventClick: () => {} })))
    expect(document.querySelector('[data-testid="dd-day-agenda"] p')?.textContent).toMatch(/^[A-Z][a-z]+day \d{1,2} [A-Z][a-z]+ \d{4} · Nothing scheduled$/)
    expect(document.querySelector(`[data-day="${today}"] button`)!.className.split(' ')).toContain('bg-primary')
    await press('Week')
    expect(period()).toMatch(/^Week of /)
    const asked: string[] = []
    await act(async () => screen.root.render(createElement(DiaryCalendar, { month: today.slice(0, 7), onMonthChange: () => {}, events: [], onEventClick: () => {}, viewMode: 'day', onViewModeChange: (v) => asked.push(v) })))
    expect(period()).toMatch(/^[A-Z][a-z]+day /)
    await press('Month')
    expect(asked).toEqual(['month'])
    expect(period()).toMatch(/^[A-Z][a-z]+day /)
  })

  it('shows in the day view the day\'s list alone, and elsewhere the day agenda', async () => {
    await render([{ ...event, date: today }])
    expect(document.querySelector('[data-testid="dd-day-agenda"]')?.textContent).toContain('Day agenda')
    await press('Day')
    expect(document.querySelector('[data-testid="dd-day-agenda"]')).toBeNull()
    expect(document.body.textContent).not.toContain('Agenda')
    expect(document.querySelector('[data-testid="dd-agenda"]')?.textContent).toContain(event.title)
  })
})

// The day after the selected one (the 10th or the 20th): neither it nor today.
function addDaysTo(day: string): string {
  return `${day.slice(0, 8)}${String(Number(day.slice(8)) + 1).padStart(2, '0')}`
}
