// Formatting and input rules of the data safety and backup cards.
import { dateTimeIE } from './dates'

/** "<n> B" below 1 KB, then KB and MB with one decimal. */
export function formatByteSize(n: number): string {
  if (n < 1024) return `${n} B`
  if (n < 1048576) return `${(n / 1024).toFixed(1)} KB`
  return `${(n / 1048576).toFixed(1)} MB`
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
