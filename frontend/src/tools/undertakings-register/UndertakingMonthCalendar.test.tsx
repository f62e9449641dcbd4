// A calendar event says whether its date is the undertaking's due date or only
// its reminder: in words on hover and to a screen reader, and by its mark.
import { act, createElement } from 'react'
import { describe, expect, it } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { newUndertaking } from './model'
import { UndertakingMonthCalendar, calendarKind, type CalendarItem } from './UndertakingMonthCalendar'

const { screen } = screenEachTest()
const u = { ...newUndertaking('m1'), title: 'Discharge of the mortgage', status: 'active' as const, due_date: '2026-03-20', reminder_date: '2026-03-13' }

describe('the undertakings month calendar', () => {
  it.each<[string, string, string, string, boolean]>([
    ['due', '2026-03-20', 'Due: Sale of 4 Quay Street — Discharge of the mortgage', 'Due: Discharge of the mortgage', false],
    ['reminder', '2026-03-13', 'Reminder: Sale of 4 Quay Street — Discharge of the mortgage', 'Reminder: Discharge of the mortgage', true],
  ])('a %s event is named for what it is', async (kind, date, hover, spoken, ringed) => {
    const events: CalendarItem[] = [{ date, u, matterTitle: 'Sale of 4 Quay Street', kind: calendarKind(kind) }]
    await act(async () => screen.root.render(createElement(UndertakingMonthCalendar, { events, month: '2026-03', onMonthChange: () => {}, onEventClick: () => {} })))
    const event = [...document.querySelectorAll<HTMLButtonElement>('[data-testid="ur-calendar-day"] button')]
    expect(event).toHaveLength(1)
    expect(event[0].title).toBe(hover)
    // What a screen reader reads after the light's name (the kind's word is hidden from sight only).
    expect(event[0].textContent!.trim()).toBe(spoken)
    const dot = event[0].querySelector('[role="img"]')!
    expect(dot.getAttribute('aria-label')).toMatch(/^Traffic light /)
    expect(dot.className.includes('border-2')).toBe(ringed)
    expect(/\bbg-(amber|emerald|red)-/.test(dot.className)).toBe(!ringed)
  })

  // The register answers an event with its date as stored: "2026-3-5" is the
  // 5th of March, and is drawn there, as is a date with a time after it.
  it.each([['2026-3-5'], ['2026-03-05'], ['2026-03-05T09:30:00Z']])('an event dated %j is drawn on 5 March', async (date) => {
    const events: CalendarItem[] = [{ date, u, matterTitle: 'Sale of 4 Quay Street', kind: 'due' }]
    await act(async () => screen.root.render(createElement(UndertakingMonthCalendar, { events, month: '2026-03', onMonthChange: () => {}, onEventClick: () => {} })))
    const days = [...document.querySelectorAll('[data-testid="ur-calendar-day"]')].filter((d) => d.querySelector('button'))
    expect(days.map((d) => d.firstElementChild!.textContent)).toEqual(['5'])
  })
})
