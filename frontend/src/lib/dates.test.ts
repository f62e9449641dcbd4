import { describe, expect, it } from 'vitest'
import { dateIE, datesInTextIE, dateTimeIE, longDateIE } from './dates'

describe('dates for Ireland', () => {
  it.each([
    ['2026-12-18', '18/12/2026'],
    [' 2026-04-14 ', '14/04/2026'],
    [null, '—'],
    ['', '—'],
    ['next week', 'next week'],
  ])('dateIE(%s) is %s', (v, text) => expect(dateIE(v)).toBe(text))

  it.each([
    ['2028-12-31', '31 December 2028'],
    ['2025-01-01', '1 January 2025'],
    ['not a date', 'not a date'],
  ])('longDateIE(%s) is %s', (v, text) => expect(longDateIE(v)).toBe(text))

  it('writes a time with its date first', () => {
    const t = new Date(2026, 11, 18, 14, 5).toISOString()
    expect(dateTimeIE(t)).toBe('18/12/2026, 14:05')
    expect(dateIE(t)).toBe('18/12/2026')
    expect(dateTimeIE('2026-12-18')).toBe('18/12/2026')
  })

  it('rewrites the dates inside a message', () => {
    expect(datesInTextIE('File & pay by 2026-04-14 (executed 2026-03-01)')).toBe('File & pay by 14/04/2026 (executed 01/03/2026)')
  })
})
