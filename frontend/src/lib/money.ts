// Euro amounts as an Irish user types them: "€485,000", "1,850", "485 000",
// "2,500.50", "EUR 300". Anything else is refused with a reason the field can
// show, so nothing typed is ever stored as empty behind the user's back.

export type AmountReading = { ok: true; value: number | null } | { ok: false; error: string }

export const amountHint = 'Enter an amount in euro, for example 485,000 or 1,850.50.'

/**
 * Reads an amount in euro: an optional euro sign or "EUR" before or after,
 * spaces, thousands separated by commas (in threes) or spaces, and at most
 * two decimals after a point. Empty text is no amount (value null).
 */
export function readEuroAmount(text: string): AmountReading {
  let t = text.trim()
  if (t === '') return { ok: true, value: null }
  t = t.replace(/^(€|eur\b)\s*/i, '').replace(/\s*(€|eur)$/i, '').trim()
  if (t.startsWith('-')) return { ok: false, error: 'Enter an amount of zero or more.' }
  // Spaces between digits separate thousands, as commas do.
  t = t.replace(/(\d)\s+(?=\d)/g, '$1,')
  const m = /^(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d{1,2}))?$/.exec(t)
  if (!m) {
    if (/^[\d,]+(\.\d+)?$/.test(t) && /\.\d{3,}$/.test(t)) return { ok: false, error: 'Use at most two decimals (cents).' }
    return { ok: false, error: amountHint }
  }
  const whole = m[1].replace(/,/g, '')
  const value = Number(m[2] ? `${whole}.${m[2]}` : whole)
  if (!Number.isFinite(value) || value > 1e12) return { ok: false, error: amountHint }
  return { ok: true, value }
}

/** An amount as the fields show it again: "485,000" or "1,850.5". */
export function formatEuroAmount(value: number | null | undefined): string {
  if (value == null || !Number.isFinite(value)) return ''
  return value.toLocaleString('en-IE', { maximumFractionDigits: 2, useGrouping: true })
}
