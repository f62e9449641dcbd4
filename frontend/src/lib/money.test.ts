import { describe, expect, it } from 'vitest'
import { amountHint, euroAmountsInText, formatEuro, formatEuroAmount, formatCents, readEuroAmount, readEuroCents } from './money'

describe('euro amounts as typed', () => {
  it.each([
    ['€485,000', 485000],
    ['485,000', 485000],
    ['1,850', 1850],
    ['  € 1,850.50 ', 1850.5],
    ['485 000', 485000],
    ['2500', 2500],
    ['2500.5', 2500.5],
    ['EUR 300', 300],
    ['300 €', 300],
    ['1,234,567.89', 1234567.89],
    ['0', 0],
  ])('reads %j as %d', (text, value) => {
    expect(readEuroAmount(text)).toEqual({ ok: true, value })
  })

  it('reads empty text as no amount', () => {
    expect(readEuroAmount('   ')).toEqual({ ok: true, value: null })
  })

  it.each([
    ['1,85', amountHint],
    ['12,34,567', amountHint],
    ['485k', amountHint],
    ['€', amountHint],
    ['1.2.3', amountHint],
    ['12.345', 'Use at most two decimals (cents).'],
    ['-5', 'Enter an amount of zero or more.'],
    ['£300', amountHint],
  ])('refuses %j with a reason', (text, error) => {
    expect(readEuroAmount(text)).toEqual({ ok: false, error })
  })

  it('shows a stored amount with thousands separators', () => {
    expect(formatEuroAmount(485000)).toBe('485,000')
    expect(formatEuroAmount(1850.5)).toBe('1,850.5')
    expect(formatEuroAmount(null)).toBe('')
  })
})

describe('readEuroCents', () => {
  it.each([
    ['12.345', 1235],
    ['80.5', 8050],
    ['1,850', 185000],
    ['€250.00', 25000],
    ['0.004', 0],
    ['0.005', 1],
    ['.5', 50],
    ['19.999', 2000],
  ])('reads %j as %d cents', (text, cents) => {
    expect(readEuroCents(text)).toEqual({ ok: true, cents })
  })
  it.each(['', '-5', 'abc', '1.2.3', '12,34'])('refuses %j', (text) => {
    expect(readEuroCents(text).ok).toBe(false)
  })
})

describe('money as a screen writes it', () => {
  it.each([
    [123456, 'EUR', '€1,234.56'],
    [48500000, 'EUR', '€485,000.00'],
    [0, 'EUR', '€0.00'],
    [-0, 'EUR', '€0.00'],
    [-1200, 'EUR', '\u2212€12.00'],
    [-125050, 'EUR', '\u2212€1,250.50'],
    [-250, 'GBP', '\u2212£2.50'],
    [250, 'nope', '€2.50'],
    // Past 2^46 euro a double holds no cent of cents / 100; the digits still show.
    [7036874417766401, 'EUR', '€70,368,744,177,664.01'],
    [9007199254740991, 'EUR', '€90,071,992,547,409.91'],
    [-9007199254740991, 'EUR', '\u2212€90,071,992,547,409.91'],
    [2 ** 62, 'EUR', '€46,116,860,184,273,879.04'],
    [12.5, 'EUR', '€0.13'],
  ])('writes %d %s as %s', (cents, currency, text) => {
    expect(formatCents(cents, currency)).toBe(text)
  })
})

describe('euro amounts as a screen writes them', () => {
  it.each([
    [485000, false, '€485,000.00'],
    [-1250.5, false, '\u2212€1,250.50'],
    [-0, false, '€0.00'],
    [-0.001, false, '€0.00'],
    [485000, true, '€485,000'],
    [-1250.5, true, '\u2212€1,250.5'],
    // A half cent away from zero as the amount reads, as the back end rounds:
    // 11 × 0.015 is held as 0.16499999999999998, 1.005 as 1.00499999999999989.
    [11 * 0.015, false, '€0.17'],
    [-11 * 0.015, false, '\u2212€0.17'],
    [1.005, false, '€1.01'],
    [1.0049, false, '€1.00'],
    [-0.005, false, '\u2212€0.01'],
    [-0.0049, false, '€0.00'],
    [1234567.895, false, '€1,234,567.90'],
    [83 * 0.015, true, '€1.25'],
    [2.995, true, '€3'],
    [70368744177664.5, true, '€70,368,744,177,664.5'],
  ])('writes %d (up to cents: %s) as %s', (euros, upToCents, text) => {
    expect(formatEuro(euros, { upToCents })).toBe(text)
  })
})

describe('euro amounts inside a text', () => {
  it.each([
    ['Total recorded search costs: €1234.50', 'Total recorded search costs: €1,234.50'],
    ['Total recorded search costs: €200.50', 'Total recorded search costs: €200.50'],
    ['Total recorded search costs: €1234567.00', 'Total recorded search costs: €1,234,567.00'],
    ['€1000 and €25000.5, then €999', '€1,000 and €25,000.5, then €999'],
    ['Already grouped: €1,234.50', 'Already grouped: €1,234.50'],
    ['No money here: 12345', 'No money here: 12345'],
  ])('writes %j as %j', (text, shown) => {
    expect(euroAmountsInText(text)).toBe(shown)
  })
})
