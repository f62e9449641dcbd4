import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('./api', () => ({}))
import { StatementSummaryCard, WarningsList } from './CsParts'
import type { CsWarning, StatementSnapshot } from './api'

const { screen } = screenEachTest()

const notice = 'Vendor liability is calculated up to the day before completion (standard Irish practice).'
const line = (kind: StatementSnapshot['lines'][number]['kind'], label: string, amount: number, is_credit = false) =>
  ({ kind, label, amount, is_credit, reference: null })
const snapshot = (lines: StatementSnapshot['lines'], balance_due: number): StatementSnapshot => ({
  lines, purchase_price: 0, deposit_paid: 0, apportionments_buyer_owes: 0, apportionments_seller_owes: 0, mortgage_total: 0,
  stamp_duty: 0, legal_fees: 0, vat: 0, disbursements_total: 0, balance_due, rules_version: '2026.1', completion_date: '2026-07-01',
  vendor_liable_notice: notice,
})

describe('the closing statement summary and warnings', () => {
  // Credits carry the minus sign before the euro amount; a balance the credits
  // exceed is shown with its own sign, in the row and in the box.
  it.each([
    ['no statement yet', null, [], null],
    ['a purchase with a deposit',
      snapshot([line('purchase_price', 'Purchase price', 350000), line('deposit', 'Less: Deposit paid', 35000, true),
        line('stamp_duty', 'Plus: Stamp duty', 3500), line('balance_due', 'Balance due on completion', 318500)], 318500),
      [['Purchase price', '€350,000.00'], ['Less: Deposit paid', '\u2212€35,000.00'], ['Plus: Stamp duty', '€3,500.00'],
        ['Balance due on completion', '€318,500.00']], '€318,500.00'],
    ['credits above the rest',
      snapshot([line('purchase_price', 'Purchase price', 0), line('mortgage_redemption', 'Less: Mortgage redemption \u2014 Harbour Bank', 1250.5, true),
        line('balance_due', 'Balance due on completion', -1250.5)], -1250.5),
      [['Purchase price', '€0.00'], ['Less: Mortgage redemption \u2014 Harbour Bank', '\u2212€1,250.50'],
        ['Balance due on completion', '\u2212€1,250.50']], '\u2212€1,250.50'],
  ] as const)('%s', async (_case, statement, rows, balance) => {
    await act(async () => screen.root.render(createElement(StatementSummaryCard, { statement })))
    const card = document.querySelector('[data-testid="cs-statement-summary"]')!
    expect(card.textContent).toContain('Closing statement summary')
    const shown = [...card.querySelectorAll('tr')].map((r) => [...r.querySelectorAll('td')].map((c) => c.textContent))
    expect(shown).toEqual(rows)
    const prompt = 'Enter purchase price, completion date and apportionments to generate the closing statement.'
    if (balance === null) {
      expect(card.textContent).toContain(prompt)
      expect(card.querySelector('[data-testid="cs-balance-due"]')).toBeNull()
    } else {
      expect(card.textContent).not.toContain(prompt)
      expect(card.querySelector('[data-testid="cs-balance-due"]')!.textContent).toBe(balance)
      expect(card.textContent).toContain(`${notice} · Rules 2026.1 · Figures rounded to 2 decimal places.`)
    }
  })

  // The balance row alone is set in semibold on a shaded ground; a subtotal
  // (which no calculation writes, but a stored statement may hold) is muted.
  it('sets the balance row apart and mutes a subtotal', async () => {
    const statement = snapshot([line('purchase_price', 'Purchase price', 1000), line('subtotal', 'Subtotal', 1000),
      line('legal_fees', 'Plus: Legal fees', 100), line('balance_due', 'Balance due on completion', 1100)], 1100)
    await act(async () => screen.root.render(createElement(StatementSummaryCard, { statement })))
    const rows = [...document.querySelectorAll('[data-testid="cs-statement-summary"] tr')]
    const look = (r: Element) => ['font-semibold', 'bg-muted', 'text-muted-foreground'].filter((c) => r.classList.contains(c))
    expect(rows.map((r) => [r.querySelector('td')!.textContent, look(r)])).toEqual([
      ['Purchase price', []],
      ['Subtotal', ['text-muted-foreground']],
      ['Plus: Legal fees', []],
      ['Balance due on completion', ['font-semibold', 'bg-muted']],
    ])
  })

  it('lists every warning but the disclaimer, in order, each with its plain words', async () => {
    const warning = (code: string, severity: CsWarning['severity'], message: string, plain_language: string): CsWarning =>
      ({ code, severity, message, plain_language, line_id: null })
    const warnings = [
      warning('vendor_liable_notice', 'info', notice, 'Outgoings are split so the seller pays up to the day before you complete.'),
      warning('disclaimer', 'info', 'Indicative figures only', 'Check with your solicitor.'),
      warning('missing_stamp_duty', 'amber', 'Stamp duty figure not set.', 'Import from Stamp Duty or enter the amount manually.'),
    ]
    await act(async () => screen.root.render(createElement(WarningsList, { warnings })))
    const rows = [...document.querySelectorAll('[data-testid="cs-warnings"] li')]
    expect(rows.map((r) => [...r.querySelectorAll('p')].map((p) => p.textContent))).toEqual([
      [notice, 'Outgoings are split so the seller pays up to the day before you complete.'],
      ['Stamp duty figure not set.', 'Import from Stamp Duty or enter the amount manually.'],
    ])
    await act(async () => screen.root.render(createElement(WarningsList, { warnings: [warnings[1]] })))
    expect(document.querySelector('[data-testid="cs-warnings"]')).toBeNull()
  })
})
