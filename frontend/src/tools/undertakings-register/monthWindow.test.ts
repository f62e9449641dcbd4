import { describe, expect, it } from 'vitest'
import { monthWindow, type MonthWeeks } from './UndertakingMonthCalendar'

describe('the undertakings month grid', () => {
  // A month starting on a Monday starts on that day. The firm calendar's
  // six-week grid never changes height, so a short February that fits four
  // weeks still shows six; the matter's own grid ends on the Sunday on or
  // after the month's last day.
  it.each<[string, MonthWeeks, string, string, number]>([
    ['2027-02', 'six', '2027-02-01', '2027-03-14', 42],
    ['2026-03', 'six', '2026-02-23', '2026-04-05', 42],
    ['2026-06', 'six', '2026-06-01', '2026-07-12', 42],
    ['2026-11', 'six', '2026-10-26', '2026-12-06', 42],
    ['2027-02', 'month', '2027-02-01', '2027-02-28', 28],
    ['2026-06', 'month', '2026-06-01', '2026-07-05', 35],
    ['2026-11', 'month', '2026-10-26', '2026-12-06', 42],
    ['2028-02', 'month', '2028-01-31', '2028-03-05', 35],
  ])('%s in %s weeks runs %s to %s', (month, weeks, start, end, length) => {
    const w = monthWindow(month, weeks)
    expect(w.days).toHaveLength(length)
    expect([w.start, w.end]).toEqual([start, end])
    expect([w.days[0], w.days[length - 1]]).toEqual([start, end])
    expect(new Date(`${w.start}T12:00:00Z`).getUTCDay()).toBe(1)
    expect(new Date(`${w.end}T12:00:00Z`).getUTCDay()).toBe(0)
  })

  // Either asks the register for the month's own days only.
  it.each([
    ['2027-02', '2027-02-01', '2027-02-28'],
    ['2028-02', '2028-02-01', '2028-02-29'],
    ['2026-11', '2026-11-01', '2026-11-30'],
  ])('%s asks for %s to %s', (month, first, last) => {
    for (const weeks of ['six', 'month'] as const) expect([monthWindow(month, weeks).first, monthWindow(month, weeks).last]).toEqual([first, last])
  })
})
