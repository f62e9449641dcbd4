import { describe, expect, it } from 'vitest'
import { balanceAfter, centsFromText, irishDate, money, newTransaction, rowsToCsv } from './model'

describe('client account screen rules', () => {
  it('reads amounts from their digits', () => {
    const cases: [string, number | null][] = [
      ['12.345', 1235], ['', 0], ['1,250.00', 125000], ['€99', 9900], ['0.005', 1], ['0.004', 0],
      ['12,50', null], ['-5', null], ['abc', null], ['1.2.3', null],
    ]
    for (const [text, cents] of cases) expect(centsFromText(text), text).toBe(cents)
  })
  it('shows money and dates for Irish readers', () => {
    expect(money(48500000)).toBe('€485,000.00')
    expect(irishDate('2026-12-18')).toBe('18/12/2026')
  })
  it('works out the balance a payment leaves, void and suggested rows aside', () => {
    const r = (cents: number, direction: 'credit' | 'debit', extra = {}) => ({ ...newTransaction('m', 'a'), id: String(Math.random()), amount_cents: cents, direction, ...extra })
    const rows = [r(10000, 'credit'), r(5000, 'debit', { status: 'void' }), r(700, 'credit', { source_type: 'suggested' })]
    expect(balanceAfter(rows, r(15000, 'debit'))).toBe(-5000)
    expect(balanceAfter(rows, { ...rows[0], amount_cents: 2000 })).toBe(2000)
  })
  it('quotes CSV cells that need it', () => {
    expect(rowsToCsv(['Date', 'Description', 'Amount'], [['12/03/2024', 'Smith, J', '1,250.00']])).toBe('Date,Description,Amount\n12/03/2024,"Smith, J","1,250.00"')
  })
})
