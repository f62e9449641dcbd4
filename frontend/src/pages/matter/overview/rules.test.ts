import { describe, expect, it } from 'vitest'
import { appliedText, coreKeysSet, fieldValue, mismatchBadge, shownValue } from './rules'

describe('shared facts panels', () => {
  it.each([[1, '1 mismatch'], [2, '2 mismatches'], [0, '0 mismatches']])('badge for %i', (n, text) => {
    expect(mismatchBadge(n)).toBe(text)
  })

  it.each([[0, 'Hub values checked — no tool updates needed'], [3, 'Hub values applied to 3 tool(s)']])('apply toast for %i tools', (n, text) => {
    expect(appliedText(n)).toBe(text)
  })

  it('counts only core keys with a value once trimmed', () => {
    const catalogue = [
      { key: 'client_name', value: ' Aoife Murphy ' },
      { key: 'folio_number', value: '   ' },
      { key: 'matter_reference', value: '2026/0001' },
      { key: 'not_core', value: 'x' },
    ]
    expect(coreKeysSet(catalogue)).toBe(2)
    expect(fieldValue(catalogue, 'client_name')).toBe('Aoife Murphy')
    expect(fieldValue(catalogue, 'vendor_name')).toBe('')
  })

  it.each([
    ['EUR 350000.00', '€350,000.00'],
    ['EUR 999.5', '€999.50'],
    ['EUR -1200', '\u2212€1,200.00'],
    ['2026-12-16', '16/12/2026'],
    ['12 Main St', '12 Main St'],
    ['', ''],
  ])('shows %s as %s', (raw, shown) => {
    expect(shownValue(raw)).toBe(shown)
  })
})
