import { readdirSync, readFileSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { dateIE, datesInTextIE, dateTimeIE, longDateIE, formatShortDate, timeIE, weekdayDateIE } from './dates'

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

describe('the one formatter of dates', () => {
  it('writes the short month, the weekday and the clock the Irish way', () => {
    expect(formatShortDate('2026-03-05')).toBe('05 Mar 2026')
    expect(formatShortDate('later')).toBe('later')
    expect(formatShortDate(null)).toBe('—')
    expect(weekdayDateIE(new Date(2026, 11, 28, 9))).toBe('Monday 28 December 2026')
    expect(timeIE(new Date(2026, 11, 28, 14, 5, 33))).toBe('14:05:33')
  })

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
