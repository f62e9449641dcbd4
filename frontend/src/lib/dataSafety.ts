// Formatting and input rules of the data safety and backup cards.
import { dateTimeIE } from './dates'

/** "<n> B" below 1 KB, then KB, MB and (a firm's archive grows) GB with one decimal. */
export function formatByteSize(n: number): string {
  if (n < 1024) return `${n} B`
  if (n < 1048576) return `${(n / 1024).toFixed(1)} KB`
  if (n < 1073741824) return `${(n / 1048576).toFixed(1)} MB`
  return `${(n / 1073741824).toLocaleString('en-IE', { minimumFractionDigits: 1, maximumFractionDigits: 1 })} GB`
}

/** "Not yet" for no time, else the time as an Irish reader writes it. */
export function formatStatusTime(t: string | null | undefined): string {
  if (!t) return 'Not yet'
  return dateTimeIE(t)
}

/**
 * The whole number a typed field stands for, kept within its bounds; null
 * when the text is no finite number (then nothing is saved). An emptied
 * field reads as 0.
 */
export function boundedWholeNumber(text: string, min: number, max: number): number | null {
  const n = Number(text)
  if (!Number.isFinite(n)) return null
  return Math.min(max, Math.max(min, Math.round(n)))
}

/**
 * The number a field being typed in is saved as at once, key by key: a whole
 * number within the bounds, or the upper bound for one above it (more digits
 * only make it larger). Null while the text is blank, no number, or below the
 * lower bound, which may be the start of a larger number ("1" on the way to
 * "120"): such a text is settled with `boundedWholeNumber` when the field is
 * left.
 */
export function typedWholeNumber(text: string, min: number, max: number): number | null {
  if (text.trim() === '') return null
  const n = boundedWholeNumber(text, min, max)
  if (n === null || Number(text) < min) return null
  return n
}
