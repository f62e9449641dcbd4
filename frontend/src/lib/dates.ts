// Dates as an Irish reader writes them: "18/12/2026", and with a time
// "18/12/2026, 14:05" in local time. Stored dates stay "%Y-%m-%d" and times
// RFC 3339; only the screen's text is written this way.

import { isValid, parseISO } from 'date-fns'

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/

/** "%Y-%m-%d" (or the date of an RFC 3339 time) as "DD/MM/YYYY"; "—" for none; other text unchanged. */
export function dateIE(value: string | null | undefined): string {
  if (!value) return '—'
  const m = ISO_DATE.exec(value.trim())
  if (m) return `${m[3]}/${m[2]}/${m[1]}`
  // "2027-1-9" is stored as typed and read as the 9th of January everywhere else.
  const day = storedDay(value.trim())
  if (day) return `${day.slice(8, 10)}/${day.slice(5, 7)}/${day.slice(0, 4)}`
  if (/^\d{4}-\d{2}-\d{2}T/.test(value)) {
    const t = new Date(value)
    if (!Number.isNaN(t.getTime())) return t.toLocaleDateString('en-IE', { day: '2-digit', month: '2-digit', year: 'numeric' })
  }
  return value
}

/** An RFC 3339 time as "DD/MM/YYYY, HH:MM" in local time; "—" for none; other text unchanged. */
export function dateTimeIE(value: string | null | undefined): string {
  if (!value) return '—'
  const t = new Date(value)
  if (Number.isNaN(t.getTime()) || ISO_DATE.test(value.trim())) return dateIE(value)
  return t.toLocaleString('en-IE', { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' })
}

const INSTANT = /^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d{1,9}))?(Z|[+-]\d{2}:\d{2})$/i

/** An RFC 3339 time as its whole second in milliseconds and its fraction as nine digits; null for other text. */
function instantParts(text: string): [number, string] | null {
  const m = INSTANT.exec(text.trim())
  if (!m) return null
  const second = Date.parse(`${m[1].toUpperCase()}${m[3].toUpperCase()}`)
  return Number.isNaN(second) ? null : [second, (m[2] ?? '').padEnd(9, '0')]
}

/**
 * Orders two RFC 3339 times by the instant each names, to the nanosecond.
 * The back end writes as many fraction digits as a time needs, so the texts
 * do not sort: "…:00Z" falls after "…:00.5Z" though it is earlier. A text
 * that names no time comes before every time.
 */
export function compareInstants(a: string, b: string): number {
  const x = instantParts(a)
  const y = instantParts(b)
  if (!x || !y) return x ? 1 : y ? -1 : 0
  if (x[0] !== y[0]) return x[0] < y[0] ? -1 : 1
  return x[1] < y[1] ? -1 : x[1] > y[1] ? 1 : 0
}

/** "%Y-%m-%d" in words, as a letter writes it: "31 December 2028"; other text unchanged. */
export function longDateIE(value: string): string {
  const m = ISO_DATE.exec(value.trim())
  if (!m) return value
  const day = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])))
  return day.toLocaleDateString('en-IE', { day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC' })
}

/** Every "%Y-%m-%d" inside a text (a stored message, say) written as "DD/MM/YYYY". */
export function datesInTextIE(text: string): string {
  return text.replace(/\b(\d{4})-(\d{2})-(\d{2})\b/g, (_, y, m, d) => `${d}/${m}/${y}`)
}

// The month cut to its first three letters, as the date library writes
// "dd MMM yyyy": the browser's en-IE names give September as "Sept".
function shortDay(day: number, monthIndex: number, year: number): string {
  return `${pad(day)} ${MONTHS[monthIndex].slice(0, 3)} ${year}`
}

/** "%Y-%m-%d" (or the date of an RFC 3339 time) with the month shortened: "18 Dec 2026"; "—" for none; other text unchanged. */
export function formatShortDate(value: string | null | undefined): string {
  if (!value) return '—'
  const m = ISO_DATE.exec(value.trim())
  if (m) {
    const day = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])))
    // A day the month does not have ("2026-02-30") is no date: shown as
    // stored, not rolled on into the next month.
    if (day.getUTCMonth() !== Number(m[2]) - 1 || day.getUTCDate() !== Number(m[3])) return value
    return shortDay(Number(m[3]), Number(m[2]) - 1, Number(m[1]))
  }
  const t = new Date(value)
  if (/^\d{4}-\d{2}-\d{2}T/.test(value) && !Number.isNaN(t.getTime())) return shortDay(t.getDate(), t.getMonth(), t.getFullYear())
  return value
}

/** A day in full, as a heading gives it: "Monday 28 December 2026". */
export function weekdayDateIE(day: Date): string {
  return day.toLocaleDateString('en-IE', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' })
}

/** A moment with the month shortened and the 24-hour time, in local time: "30 Dec 2026 14:05". */
export function shortDateTimeIE(at: Date): string {
  const day = shortDay(at.getDate(), at.getMonth(), at.getFullYear())
  const time = at.toLocaleTimeString('en-IE', { hour: '2-digit', minute: '2-digit', hour12: false })
  return `${day} ${time}`
}

/**
 * A stored ISO 8601 time as "30 Dec 2026 14:05" in local time, a stored day
 * alone as "30 Dec 2026", "—" for none. Text that is no such time is shown as
 * stored: the browser's own reader would take "note 2" for a date in 2001.
 */
export function storedMomentShortIE(value: string | null | undefined): string {
  if (!value) return '—'
  const text = value.trim()
  if (ISO_DATE.test(text)) return formatShortDate(text)
  const at = parseISO(text)
  return isValid(at) ? shortDateTimeIE(at) : value
}

/** The time of day in the 24-hour clock: "14:05:33". */
export function timeIE(at: Date): string {
  return at.toLocaleTimeString('en-IE', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false })
}

// A date field shows and takes the day first ("03/04/2026" is 3 April),
// whatever the browser's language; what it hands on is "%Y-%m-%d".

/** What a date field's text reads as: a stored date ('' for an emptied field), or why not. */
export type DateFieldReading = { ok: true; value: string } | { ok: false; complete: boolean }

/** The hint a date field shows when its text is no date. */
export const DATE_FIELD_HINT = 'Enter the date as dd/mm/yyyy'

const FIELD_DAY_FIRST = /^(\d{1,2})([/.-])(\d{1,2})\2(\d{4})$/
const FIELD_ISO = /^(\d{4})-(\d{1,2})-(\d{1,2})$/
const pad = (n: number, width = 2) => String(n).padStart(width, '0')

function daysInMonth(year: number, month: number): number {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0
  return [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
}

/** The day as "%Y-%m-%d", or null when there is no such day (31 February). */
function isoDay(year: number, month: number, day: number): string | null {
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null
  return `${pad(year, 4)}-${pad(month)}-${pad(day)}`
}

/**
 * Reads what was typed in a date field: "dd/mm/yyyy" (also "d/m/yyyy",
 * "dd-mm-yyyy", "dd.mm.yyyy") or a pasted "yyyy-mm-dd". A text with the
 * shape of a date but no such day is `complete`; one still being typed is not.
 */
export function readDateField(text: string): DateFieldReading {
  const t = text.trim()
  if (!t) return { ok: true, value: '' }
  const dayFirst = FIELD_DAY_FIRST.exec(t)
  const iso = dayFirst ? null : FIELD_ISO.exec(t)
  if (!dayFirst && !iso) return { ok: false, complete: false }
  const value = dayFirst ? isoDay(+dayFirst[4], +dayFirst[3], +dayFirst[1]) : isoDay(+iso![1], +iso![2], +iso![3])
  return value ? { ok: true, value } : { ok: false, complete: true }
}

const STORED_DAY = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/

/**
 * A stored date read as the back end reads one (a year of up to four digits,
 * a month and a day of one or two: "2026-2-1" is 1 February), written
 * "%Y-%m-%d" so that two days compare as text; null for text that is no date.
 */
export function storedDay(stored: string | null | undefined): string | null {
  const m = STORED_DAY.exec(stored ?? '')
  return m ? isoDay(+m[1], +m[2], +m[3]) : null
}

/**
 * The stored date a field holds, as "%Y-%m-%d": the first ten characters of
 * "%Y-%m-%d…", or a whole text the back end reads as a day ("2026-3-1" is
 * 1 March); '' for none or no date.
 */
export function dateFieldValue(stored: string | null | undefined): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec((stored ?? '').trim())
  if (m) return isoDay(+m[1], +m[2], +m[3]) ?? ''
  return storedDay(stored) ?? ''
}

/** A stored date as its field shows it: "30/12/2026"; '' for none. */
export function dateFieldText(stored: string | null | undefined): string {
  const v = dateFieldValue(stored)
  return v ? `${v.slice(8, 10)}/${v.slice(5, 7)}/${v.slice(0, 4)}` : ''
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December']

/** A month as a calendar heads it: "December 2026" (`month` from 1). */
export function monthHeadingIE(year: number, month: number): string {
  return `${MONTHS[month - 1]} ${year}`
}

/** The days of the week as an Irish calendar heads them, Monday first. */
export const WEEKDAYS_IE = [['Mo', 'Monday'], ['Tu', 'Tuesday'], ['We', 'Wednesday'], ['Th', 'Thursday'], ['Fr', 'Friday'], ['Sa', 'Saturday'], ['Su', 'Sunday']] as const

function utcDay(iso: string): Date {
  const d = new Date(0)
  d.setUTCFullYear(+iso.slice(0, 4), +iso.slice(5, 7) - 1, +iso.slice(8, 10))
  return d
}

const isoOfUtc = (d: Date) => `${pad(d.getUTCFullYear(), 4)}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`

/** "%Y-%m-%d" moved by `days` (negative goes back). */
export function addDaysIso(iso: string, days: number): string {
  const d = utcDay(iso)
  d.setUTCDate(d.getUTCDate() + days)
  return isoOfUtc(d)
}

/** "%Y-%m-%d" moved by `months`, kept inside the month it lands in (31 January + 1 is 28 February). */
export function addMonthsIso(iso: string, months: number): string {
  const index = +iso.slice(0, 4) * 12 + (+iso.slice(5, 7) - 1) + months
  const year = Math.floor(index / 12)
  const month = (index % 12) + 1
  return isoDay(year, month, Math.min(+iso.slice(8, 10), daysInMonth(year, month)))!
}

/**
 * Whole days from `now` to the start (local midnight) of a "%Y-%m-%d" day,
 * rounded down: a day later this week counts one less than its calendar
 * distance once the morning has begun. Null for a text that is no date.
 */
export function wholeDaysUntilDay(iso: string, now: Date = new Date()): number | null {
  // Read as the back end reads a stored day, so that a text it takes for no
  // date ("2026-03-20T10:00", "2026-02-30") is none here too rather than a
  // day the Date constructor makes of it (the 1st of the month, 2 March).
  const day = storedDay(iso)
  if (day === null) return null
  const [y, m, d] = day.split('-').map(Number)
  const start = new Date(y, m - 1, d)
  start.setFullYear(y)
  return Math.floor((start.getTime() - now.getTime()) / 86_400_000)
}

/** Today's date where the user is, as "%Y-%m-%d". */
export function todayIso(now = new Date()): string {
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`
}

/** The day's place in its week, Monday 0 to Sunday 6. */
export function weekdayFromMonday(iso: string): number {
  return (utcDay(iso).getUTCDay() + 6) % 7
}

/** A month's days in weeks from Monday to Sunday, as "%Y-%m-%d"; null before the 1st and after the last. */
export function monthWeeks(year: number, month: number): (string | null)[][] {
  const lead = weekdayFromMonday(isoDay(year, month, 1)!)
  const cells: (string | null)[] = Array.from({ length: lead }, () => null)
  for (let d = 1; d <= daysInMonth(year, month); d++) cells.push(isoDay(year, month, d))
  while (cells.length % 7) cells.push(null)
  return Array.from({ length: cells.length / 7 }, (_, w) => cells.slice(w * 7, w * 7 + 7))
}

/** Why a time field's text is not taken: said under the field. */
export const TIME_FIELD_HINT = 'Enter the time as hh:mm (24-hour clock)'

export type TimeFieldReading = { ok: true; value: string } | { ok: false; complete: boolean }

const FIELD_TIME = /^(\d{1,2})[:.](\d{2})$/

/**
 * Reads what was typed in a time field, on the 24-hour clock as Irish offices
 * write it: "14:30", "9:05" or "14.30". Stored as "HH:MM", the form the
 * browser's own time control gave; a text with the shape of a time but no
 * such minute ("25:00") is `complete`.
 */
export function readTimeField(text: string): TimeFieldReading {
  const t = text.trim()
  if (!t) return { ok: true, value: '' }
  const m = FIELD_TIME.exec(t)
  if (!m) return { ok: false, complete: false }
  const hours = +m[1]
  const minutes = +m[2]
  if (hours > 23 || minutes > 59) return { ok: false, complete: true }
  return { ok: true, value: `${pad(hours)}:${pad(minutes)}` }
}

/** A stored time as its field shows it: "14:30" (a stored "14:30:00" by its hours and minutes); '' for none. */
export function timeFieldText(stored: string | null | undefined): string {
  const m = /^(\d{2}):(\d{2})/.exec((stored ?? '').trim())
  return m && +m[1] <= 23 && +m[2] <= 59 ? `${m[1]}:${m[2]}` : ''
}

/** Monday on or before the 1st to Sunday on or after the last day of the month of `date` ("yyyy-MM" or "yyyy-MM-dd"). */
export function monthGrid(date: string): string[] {
  const [y, m] = date.split('-').map(Number)
  const first = new Date(Date.UTC(y, m - 1, 1))
  const last = new Date(Date.UTC(y, m, 0))
  const start = new Date(first)
  start.setUTCDate(first.getUTCDate() - ((first.getUTCDay() + 6) % 7))
  const end = new Date(last)
  end.setUTCDate(last.getUTCDate() + ((7 - last.getUTCDay()) % 7))
  const days: string[] = []
  for (const d = new Date(start); d <= end; d.setUTCDate(d.getUTCDate() + 1)) days.push(d.toISOString().slice(0, 10))
  return days
}
