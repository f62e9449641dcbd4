import { describe, expect, it } from 'vitest'
import { monthWindow } from './UndertakingMonthCalendar'

describe('the undertakings month grid', () => {
  // A month starting on a Monday starts on that day; a short February that
  // fits four weeks still shows six, so the grid never changes height.
  it.each([
    ['2027-02', '2027-02-01', '2027-03-14'],
    ['2026-03', '2026-02-23', '2026-04-05'],
    ['2026-06', '2026-06-01', '2026-07-12'],
    ['2026-11', '2026-10-26', '2026-12-06'],
  ])('%s runs %s to %s', (month, start, end) => {
    const w = monthWindow(month)
    expect(w.days).toHaveLength(42)
    expect([w.start, w.end]).toEqual([start, end])
    expect(w.days[0]).toBe(start)
    expect(new Date(`${w.start}T12:00:00Z`).getUTCDay()).toBe(1)
  })
})
