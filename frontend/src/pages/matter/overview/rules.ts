// The words and counts of the hub's shared-facts panels.
import { datesInTextIE } from '../../../lib/dates'
import { formatCents } from '../../../lib/money'

/** The keys the autofill panel always shows, in this order. */
export const coreAutofillKeys = [
  'matter_reference', 'client_name', 'property_address', 'purchase_price', 'completion_date',
  'firm_name', 'solicitor_name', 'vendor_name', 'folio_number',
] as const

export function fieldValue(catalogue: ReadonlyArray<{ key: string; value?: string | null }>, key: string): string {
  return (catalogue.find((f) => f.key === key)?.value ?? '').trim()
}

export function coreKeysSet(catalogue: ReadonlyArray<{ key: string; value?: string | null }>): number {
  return coreAutofillKeys.filter((k) => fieldValue(catalogue, k) !== '').length
}

export function appliedText(toolsUpdated: number): string {
  return toolsUpdated > 0 ? `Hub values applied to ${toolsUpdated} tool(s)` : 'Hub values checked — no tool updates needed'
}

export function mismatchBadge(count: number): string {
  return `${count} ${count === 1 ? 'mismatch' : 'mismatches'}`
}

const EUR_TEXT = /^EUR\s+(-?\d+)(?:\.(\d{1,2}))?$/

/**
 * A value as the back end writes it, the way a reader expects it: dates as
 * "18/12/2026" and "EUR 350000.00" as "€350,000.00". Other text is unchanged.
 */
export function shownValue(value: string | null | undefined): string {
  const text = (value ?? '').trim()
  const eur = EUR_TEXT.exec(text)
  if (eur) {
    const cents = Number(eur[1].replace('-', '')) * 100 + Number((eur[2] ?? '').padEnd(2, '0'))
    return formatCents(eur[1].startsWith('-') ? -cents : cents)
  }
  return datesInTextIE(text)
}
