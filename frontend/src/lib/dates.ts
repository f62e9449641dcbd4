// Dates as an Irish reader writes them: "18/12/2026", and with a time
// "18/12/2026, 14:05" in local time. Stored dates stay "%Y-%m-%d" and times
// RFC 3339; only the screen's text is written this way.

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/

/** "%Y-%m-%d" (or the date of an RFC 3339 time) as "DD/MM/YYYY"; "—" for none; other text unchanged. */
export function dateIE(value: string | null | undefined): string {
  if (!value) return '—'
  const m = ISO_DATE.exec(value.trim())
  if (m) return `${m[3]}/${m[2]}/${m[1]}`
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

/** "%Y-%m-%d" (or the date of an RFC 3339 time) with the month shortened: "18 Dec 2026"; "—" for none; other text unchanged. */
export function formatShortDate(value: string | null | undefined): string {
  if (!value) return '—'
  const m = ISO_DATE.exec(value.trim())
  if (m) {
    const day = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])))
    return day.toLocaleDateString('en-IE', { day: '2-digit', month: 'short', year: 'numeric', timeZone: 'UTC' })
  }
  const t = new Date(value)
  if (/^\d{4}-\d{2}-\d{2}T/.test(value) && !Number.isNaN(t.getTime())) return t.toLocaleDateString('en-IE', { day: '2-digit', month: 'short', year: 'numeric' })
  return value
}

/** A day in full, as a heading gives it: "Monday 28 December 2026". */
export function weekdayDateIE(day: Date): string {
  return day.toLocaleDateString('en-IE', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' })
}

/** A moment with the month shortened and the 24-hour time, in local time: "30 Dec 2026 14:05". */
export function shortDateTimeIE(at: Date): string {
  const day = at.toLocaleDateString('en-IE', { day: '2-digit', month: 'short', year: 'numeric' })
  const time = at.toLocaleTimeString('en-IE', { hour: '2-digit', minute: '2-digit', hour12: false })
  return `${day} ${time}`
}

/** The time of day in the 24-hour clock: "14:05:33". */
export function timeIE(at: Date): string {
  return at.toLocaleTimeString('en-IE', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false })
}
