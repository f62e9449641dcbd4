import { readdirSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import {
  addMonthsIso, dateFieldText, dateFieldValue, dateIE, datesInTextIE, dateTimeIE, formatShortDate, longDateIE, monthWeeks, readDateField, readTimeField, shortDateTimeIE, timeFieldText, timeIE, weekdayDateIE,
} from './dates'

describe('dates for Ireland', () => {
  it.each([
    ['2026-12-18', '18/12/2026'],
    [' 2026-04-14 ', '14/04/2026'],
    [null, '—'],
    ['', '—'],
    ['next week', 'next week'],
    // A stored day without leading zeros is the day it names; a day no calendar has stays as written.
    ['2027-1-9', '09/01/2027'],
    ['2027-2-30', '2027-2-30'],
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

describe('date fields, day first', () => {
  it.each([
    ['03/04/2026', { ok: true, value: '2026-04-03' }],
    ['3/4/2026', { ok: true, value: '2026-04-03' }],
    [' 30-12-2026 ', { ok: true, value: '2026-12-30' }],
    ['30.12.2026', { ok: true, value: '2026-12-30' }],
    ['29/02/2028', { ok: true, value: '2028-02-29' }],
    ['2026-04-03', { ok: true, value: '2026-04-03' }],
    ['', { ok: true, value: '' }],
    ['  ', { ok: true, value: '' }],
    // No such day: the text has a date's shape.
    ['31/02/2026', { ok: false, complete: true }],
    ['29/02/2026', { ok: false, complete: true }],
    ['29/02/2100', { ok: false, complete: true }],
    ['01/13/2026', { ok: false, complete: true }],
    ['00/01/2026', { ok: false, complete: true }],
    ['2026-02-30', { ok: false, complete: true }],
    // Still being typed, or no date at all.
    ['03/04/20', { ok: false, complete: false }],
    ['03/04', { ok: false, complete: false }],
    ['03/04-2026', { ok: false, complete: false }],
    ['next week', { ok: false, complete: false }],
  ])('%j reads as %j', (text, reading) => expect(readDateField(text)).toEqual(reading))

  it.each([
    ['2026-12-30', '30/12/2026'],
    ['2026-03-05T12:00:00Z', '05/03/2026'],
    [null, ''],
    ['', ''],
    ['2026-02-30', ''],
    ['next week', ''],
  ])('%j shows as %j', (stored, text) => expect(dateFieldText(stored)).toBe(text))

  // The day a date field holds for a stored text: the day the back end reads in it.
  it.each([
    ['2026-03-01', '2026-03-01'],
    ['2026-3-1', '2026-03-01'],
    ['2027-1-9', '2027-01-09'],
    ['2026-12-5', '2026-12-05'],
    ['2026-2-30', ''],
    ['2026-13-1', ''],
    ['2026-3-1T09:00', ''],
    ['1 March 2026', ''],
  ])('a field holding %j holds the day %j', (stored, day) => expect(dateFieldValue(stored)).toBe(day))

  it('lays a month out from Monday and moves by months within them', () => {
    // December 2026 begins on a Tuesday and ends on a Thursday.
    const december = monthWeeks(2026, 12)
    expect(december[0]).toEqual([null, '2026-12-01', '2026-12-02', '2026-12-03', '2026-12-04', '2026-12-05', '2026-12-06'])
    expect(december.at(-1)).toEqual(['2026-12-28', '2026-12-29', '2026-12-30', '2026-12-31', null, null, null])
    expect(monthWeeks(2027, 2)).toHaveLength(4)
    expect(addMonthsIso('2026-01-31', 1)).toBe('2026-02-28')
    expect(addMonthsIso('2026-01-15', -1)).toBe('2025-12-15')
  })
})

describe('time fields, on the 24-hour clock', () => {
  it.each([
    ['14:30', { ok: true, value: '14:30' }],
    ['9:05', { ok: true, value: '09:05' }],
    [' 14.30 ', { ok: true, value: '14:30' }],
    ['00:00', { ok: true, value: '00:00' }],
    ['', { ok: true, value: '' }],
    ['24:00', { ok: false, complete: true }],
    ['12:60', { ok: false, complete: true }],
    ['14:3', { ok: false, complete: false }],
    ['2:30 PM', { ok: false, complete: false }],
  ])('%j reads as %j', (text, reading) => expect(readTimeField(text)).toEqual(reading))

  it.each([
    ['14:30', '14:30'],
    ['09:05:00', '09:05'],
    [null, ''],
    ['25:00', ''],
  ])('%j shows as %j', (stored, text) => expect(timeFieldText(stored)).toBe(text))
})

describe('the one formatter of dates', () => {
  it('writes the short month, the weekday and the clock the Irish way', () => {
    expect(formatShortDate('2026-03-05')).toBe('05 Mar 2026')
    expect(formatShortDate('later')).toBe('later')
    expect(formatShortDate('2026-02-30')).toBe('2026-02-30')
    expect(formatShortDate(null)).toBe('—')
    expect(weekdayDateIE(new Date(2026, 11, 28, 9))).toBe('Monday 28 December 2026')
    expect(timeIE(new Date(2026, 11, 28, 14, 5, 33))).toBe('14:05:33')
  })

  // "dd MMM yyyy" cuts every month to three letters; the browser's own
  // en-IE short names would give "Sept".
  it.each([
    ['a day', () => formatShortDate('2026-09-05'), '05 Sep 2026'],
    ['the day of a time', () => formatShortDate(new Date(2026, 8, 30, 12).toISOString()), '30 Sep 2026'],
    ['a moment', () => shortDateTimeIE(new Date(2026, 8, 5, 9, 7)), '05 Sep 2026 09:07'],
    ['a moment in May', () => shortDateTimeIE(new Date(2027, 4, 1, 23, 59)), '01 May 2027 23:59'],
  ])('writes %s in September and other months with a three-letter month', (_, shown, text) => expect(shown()).toBe(text))

  // Every date a screen shows is written here, so the browser's own language
  // never chooses the order of day and month: no other source formats one.
  it('is the only place the page formats a date', () => {
    const src = path.resolve(__dirname, '..')
    const formatting = [
      /\.toLocaleDateString\(/, /\.toLocaleTimeString\(/, /Intl\.DateTimeFormat\(/, /from 'date-fns'/,
      /\.toLocaleString\(\s*(?:'[^']*'\s*)?\)/, /\.toLocaleString\([^)]*\b(?:day|month|hour|weekday):/,
    ]
    const found: string[] = []
    const walk = (dir: string) => {
      for (const e of readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name)
        if (e.isDirectory()) walk(p)
        else if (/\.tsx?$/.test(e.name) && !/\.test\.tsx?$/.test(e.name) && p !== path.join(src, 'lib', 'dates.ts')) {
          readFileSync(p, 'utf8').split('\n').forEach((line, i) => {
            if (formatting.some((re) => re.test(line))) found.push(`${path.relative(src, p)}:${i + 1}`)
          })
        }
      }
    }
    walk(src)
    expect(found).toEqual([])
  })
})
