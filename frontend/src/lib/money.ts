// Euro amounts as an Irish user types them: "€485,000", "1,850", "485 000",
// "2,500.50", "EUR 300". Anything else is refused with a reason the field can
// show, so nothing typed is ever stored as empty behind the user's back. And
// the one form every screen writes an amount of money in.

const euroFormat = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR', minimumFractionDigits: 2, maximumFractionDigits: 2 })

/**
 * Whole cents as a screen writes them: "€485,000.00", and a negative amount
 * with a minus sign (U+2212) before the euro sign, as the ledger writes money
 * out: "−€1,250.50" (the browser's own format would write "-€1,250.50").
 * Another currency, when an account keeps one, is written the same way.
 */
export function formatCents(cents: number, currency = 'EUR'): string {
  let format = euroFormat
  if (currency !== 'EUR' && /^[A-Z]{3}$/.test(currency)) {
    try {
      format = new Intl.NumberFormat('en-IE', { style: 'currency', currency, minimumFractionDigits: 2, maximumFractionDigits: 2 })
    } catch {
      format = euroFormat
    }
  }
  const text = writeCents(format, cents)
  return cents < 0 ? `\u2212${text}` : text
}

/**
 * The size of a sum of cents in the given form. Whole cents are written from
 * their digits: past 2^46 euro a cent is finer than a double holds, and
 * cents / 100 would print the cent wrong (7036874417766401 cents as
 * "€70,368,744,177,664.02"). A fraction of a cent is left to the format's rounding.
 */
function writeCents(format: Intl.NumberFormat, cents: number): string {
  if (!Number.isInteger(cents)) return format.format(Math.abs(cents) / 100)
  const size = BigInt(Math.abs(cents))
  let fraction = String(size % 100n).padStart(2, '0')
  const fewest = format.resolvedOptions().minimumFractionDigits ?? 2
  while (fraction.length > fewest && fraction.endsWith('0')) fraction = fraction.slice(0, -1)
  const parts = format.formatToParts(size / 100n)
  const lastDigits = parts.map((p) => p.type).lastIndexOf('integer')
  const point = decimalSign(format)
  return parts
    .map((p, i) => (p.type === 'decimal' || p.type === 'fraction' ? '' : i === lastDigits && fraction ? `${p.value}${point}${fraction}` : p.value))
    .join('')
}

function decimalSign(format: Intl.NumberFormat): string {
  return format.formatToParts(0.5).find((p) => p.type === 'decimal')?.value ?? '.'
}

// The ends of the back end's 64-bit range of cents as this side reads them:
// its top, 2^63 − 1, reads as 2^63.
const topCents = 2 ** 63
const bottomCents = -(2 ** 63)

/**
 * Two sums of cents added as the back end adds every total of money: a figure
 * past its 64-bit range stays at the end it passed, so a total shown before
 * anything is saved is the one the saved record then carries.
 */
export function addCents(a: number, b: number): number {
  return Math.min(Math.max(a + b, bottomCents), topCents)
}

const euroUpToCents = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR', minimumFractionDigits: 0, maximumFractionDigits: 2 })

/**
 * Euros to whole cents as the back end rounds money: a half cent away from
 * zero as the amount reads in decimals. Eleven items at 1.5 cent are held as
 * 0.16499999999999998, yet they come to 17 cents, not 16. The product by 100
 * is read to fifteen significant digits first, all a double holds for sure,
 * so the binary form's error is gone before the half is judged; from 10^13
 * cents up the product is taken as it is.
 */
export function centsOfEuros(euros: number): number {
  const scaled = centsAsRead(euros)
  const cents = Math.round(Math.abs(scaled))
  return scaled < 0 ? -cents : cents
}

/** As centsOfEuros, but an exact half cent goes to the even cent. */
export function evenCentsOfEuros(euros: number): number {
  const scaled = centsAsRead(euros)
  const size = Math.abs(scaled)
  let cents = Math.round(size)
  if (cents - size === 0.5 && cents % 2 === 1) cents -= 1
  return scaled < 0 ? -cents : cents
}

function centsAsRead(euros: number): number {
  const scaled = euros * 100
  return Math.abs(scaled) < 1e13 ? Number(scaled.toPrecision(15)) : scaled
}

/**
 * An amount held in euro (not cents) in the same form as formatCents, to the
 * cent as centsOfEuros rounds it: "€485,000.00", "−€1,250.50". With
 * `upToCents` the decimals run from none to two, as a price is quoted:
 * "€485,000", "€1,250.5". With `halfToEven` an exact half cent goes to the
 * even cent, for figures whose printed papers round so.
 */
export function formatEuro(euros: number, options: { upToCents?: boolean; halfToEven?: boolean } = {}): string {
  const format = options.upToCents ? euroUpToCents : euroFormat
  if (!Number.isFinite(euros)) return format.format(euros)
  const cents = options.halfToEven ? evenCentsOfEuros(euros) : centsOfEuros(euros)
  const text = writeCents(format, cents)
  // Amounts that round to nothing carry no sign.
  return cents < 0 ? `\u2212${text}` : text
}

/**
 * Every euro amount written plainly inside a text (a stored message, say,
 * "Total recorded search costs: €1234.50") with its thousands separated, as
 * the screens write money: "€1,234.50". The digits themselves are kept.
 */
export function euroAmountsInText(text: string): string {
  return text.replace(/€(\d+)(\.\d+)?(?!\d|,\d)/g, (_, whole: string, decimals: string | undefined) =>
    `€${whole.replace(/\B(?=(\d{3})+$)/g, ',')}${decimals ?? ''}`)
}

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

export type CentsReading = { ok: true; cents: number } | { ok: false; error: string }

/**
 * Reads a euro amount typed with any number of decimals as whole cents,
 * rounding half up from the digits themselves (never through a fraction in
 * floating point): "12.345" is 1235, "80.5" is 8050, "1,850" is 185000.
 * Thousands may be separated by commas; empty text and a negative amount are refused.
 */
export function readEuroCents(text: string): CentsReading {
  const t = text.trim().replace(/^(€|eur\b)\s*/i, '').replace(/\s*(€|eur)$/i, '').trim()
  if (t.startsWith('-')) return { ok: false, error: 'Enter an amount of zero or more.' }
  const m = /^(\d{1,3}(?:,\d{3})+|\d+)?(?:\.(\d+))?$/.exec(t)
  if (!m || (m[1] === undefined && m[2] === undefined)) return { ok: false, error: amountHint }
  const whole = (m[1] ?? '0').replace(/,/g, '')
  const decimals = (m[2] ?? '').padEnd(3, '0')
  const roundUp = decimals[2] >= '5' ? 1 : 0
  const cents = Number(whole) * 100 + Number(decimals.slice(0, 2)) + roundUp
  if (!Number.isSafeInteger(cents) || whole.length > 13) return { ok: false, error: amountHint }
  return { ok: true, cents }
}
