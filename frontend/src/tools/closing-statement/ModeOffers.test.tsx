// What each calculation mode offers on the Apportionments, Mortgage and
// Statement tabs: quick mode shows one mortgage and adds one only when there
// is none, full mode shows them all and always adds another; quick mode sums
// the disbursements, full mode lists them to edit; the Stamp Duty card only
// when that tool is attached, and the "no mortgage" card only while there is
// none. An outgoing's row shows the full-mode fields in full mode alone, its
// billing cycle and payer choices by their names, and its calculation with
// the direction's words, the amount without its sign and the bands. A
// mortgage card names its fields, the rate's label following its type, and
// shows the redemption calculation only once there is one.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
import type { CsDetail, CsMode, DisbursementLine } from './api'
import { ApportionmentsTab, MortgageTab } from './CsLinesTabs'
import type { CsTabProps } from './CsParts'
import { StatementTab } from './CsStatementTabs'
import { newDocument, newMortgage } from './rules'

const { screen } = screenEachTest()

async function show(tab: (p: CsTabProps) => unknown, detail: CsDetail, attached: string[] = []) {
  const edits: CsDetail[] = []
  const props = { matterId: 'm1', detail, edit: (f: (d: CsDetail) => CsDetail) => edits.push(f(detail)), flush: async () => {}, warnings: null,
    evaluation: null, matter: { attached_tool_ids: attached }, replaceDocument: async () => {} } as unknown as CsTabProps
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(tab as (p: CsTabProps) => null, props))))
  return edits
}
const buttons = () => [...document.body.querySelectorAll('button')].map((b) => b.textContent?.trim()).filter((t) => t)
const has = (text: string) => document.body.textContent?.includes(text) ?? false
const doc = (mode: CsMode, mortgages: number, disbursements: DisbursementLine[] = []): CsDetail => {
  const d = newDocument('m1')
  return { ...d, mode, mortgages: Array.from({ length: mortgages }, () => newMortgage()), fees: { ...d.fees, disbursements } }
}

describe('what each mode offers', () => {
  const mortgageCases: { name: string; mode: CsMode; mortgages: number; cards: number; add: string | null }[] = [
    { name: 'quick mode without a mortgage offers one', mode: 'quick', mortgages: 0, cards: 0, add: 'Add mortgage redemption' },
    { name: 'quick mode shows the first mortgage alone and adds none', mode: 'quick', mortgages: 2, cards: 1, add: null },
    { name: 'full mode without a mortgage offers one', mode: 'full', mortgages: 0, cards: 0, add: 'Add mortgage redemption' },
    { name: 'full mode shows every mortgage and adds another', mode: 'full', mortgages: 2, cards: 2, add: 'Add another mortgage' },
  ]
  it.each(mortgageCases)('mortgages: $name', async ({ mode, mortgages, cards, add }) => {
    const edits = await show(MortgageTab, doc(mode, mortgages))
    expect(document.querySelectorAll('[data-testid="cs-mortgage"]')).toHaveLength(cards)
    expect(has('No mortgage to redeem — cash purchase or no existing charge.')).toBe(mortgages === 0)
    expect(buttons().filter((b) => b.startsWith('Add'))).toEqual(add ? [add] : [])
    if (!add) return
    await act(async () => buttonNamed(add).click())
    const added = edits[0].mortgages[mortgages]
    expect(edits[0].mortgages).toHaveLength(mortgages + 1)
    expect([added.lender, added.redemption_figure, added.interest_rate_type, added.confirmed]).toEqual(['', 0, 'euro_per_day', false])
  })

  const paid = [{ id: 'a', description: 'Search fees', amount: 120.5 }, { id: 'b', description: 'Land Registry', amount: 400 }]
  const statementCases: { name: string; detail: CsDetail; attached: string[]; sum: string | null; rows: number; add: boolean; stampCard: boolean; noMortgageCard: boolean }[] = [
    { name: 'quick mode sums the disbursements', detail: doc('quick', 0, paid), attached: ['stamp-duty'], sum: 'Disbursements: €520.50', rows: 0, add: false, stampCard: true, noMortgageCard: true },
    { name: 'quick mode sums each disbursement to the cent', detail: doc('quick', 0, [{ id: 'a', description: 'Search fees', amount: 10.004 }, { id: 'b', description: 'Land Registry', amount: 10.004 }]), attached: [], sum: 'Disbursements: €20.00', rows: 0, add: false, stampCard: false, noMortgageCard: true },
    { name: 'quick mode says nothing of disbursements summing to 0', detail: doc('quick', 1, [{ id: 'c', description: 'Nil', amount: 0 }]), attached: [], sum: null, rows: 0, add: false, stampCard: false, noMortgageCard: false },
    { name: 'full mode lists each disbursement to edit', detail: doc('full', 1, paid), attached: ['closing-statement'], sum: null, rows: 2, add: true, stampCard: false, noMortgageCard: false },
  ]
  it.each(statementCases)('statement: $name', async ({ detail, attached, sum, rows, add, stampCard, noMortgageCard }) => {
    await show(StatementTab, detail, attached)
    expect(has('Disbursements: ')).toBe(sum !== null)
    if (sum) expect(has(sum)).toBe(true)
    expect(document.querySelectorAll('[data-testid="cs-disbursement"] input[placeholder="Description"]')).toHaveLength(rows)
    expect(buttons().includes('Add disbursement')).toBe(add)
    expect(has('Stamp Duty tool attached')).toBe(stampCard)
    const link = [...document.querySelectorAll('a')].find((a) => a.textContent === 'Open Stamp Duty')
    expect(link?.getAttribute('href') ?? null).toBe(stampCard ? '/matters/m1/overview?tool=stamp-duty' : null)
    expect(has('No mortgage redemption entered')).toBe(noMortgageCard)
    expect(buttons().includes('Add mortgage')).toBe(noMortgageCard)
  })

  const labels = (row: Element) => [...row.querySelectorAll('label')].map((l) => l.textContent)
  const always = ['Description', 'Enabled', 'Annual amount (€)', 'Period amount (€)', 'Billing cycle', 'Paid by', 'Period start', 'Period end']
  const fullOnly = ['Arrears (€)', 'Advance payment (€)', 'Retention (€)', 'Estimated figure', 'Amount includes VAT']
  const calculation = (net: number, direction: 'buyer_owes_seller' | 'seller_owes_buyer') => ({
    total_days: 365, vendor_days: 181, purchaser_days: 184, daily_rate: 3.3425, vendor_share: 605, purchaser_share: 615,
    bands: [{ label: 'Vendor period (to day before completion)', days: 181, amount: 605 }, { label: 'Purchaser period (from completion)', days: 184, amount: 615 }],
    net_adjustment: net, direction,
  })
  const lineCases: { name: string; mode: CsMode; estimate: boolean; calc: ReturnType<typeof calculation> | null; head: string[]; fields: string[] }[] = [
    { name: 'quick mode, not yet calculated', mode: 'quick', estimate: false, calc: null, head: ['Council / Local Authority Rates'], fields: always },
    { name: 'full mode, an estimate the purchaser owes', mode: 'full', estimate: true, calc: calculation(604.93, 'buyer_owes_seller'), head: ['Council / Local Authority Rates', 'Estimate', 'Buyer owes €604.93'], fields: [...always, ...fullOnly] },
    { name: 'quick mode, the vendor owes', mode: 'quick', estimate: false, calc: calculation(-750, 'seller_owes_buyer'), head: ['Council / Local Authority Rates', 'Seller owes €750.00'], fields: always },
  ]
  it.each(lineCases)('outgoings: $name', async ({ mode, estimate, calc, head, fields }) => {
    const d = newDocument('m1')
    await show(ApportionmentsTab, { ...d, mode, apportionments: [{ ...d.apportionments[0], is_estimate: estimate, calculation: calc }] })
    const row = document.querySelector('[data-testid="cs-line-council_rates"]')!
    expect([...row.querySelector('summary')!.children].map((c) => c.textContent)).toEqual(head)
    expect(labels(row)).toEqual(fields)
    expect([...row.querySelectorAll('option')].map((o) => [o.getAttribute('value'), o.textContent])).toEqual([
      ['annual', 'Annual'], ['quarterly', 'Quarterly'], ['monthly', 'Monthly'], ['weekly', 'Weekly'], ['custom_days', 'Custom period'],
      ['vendor', 'Vendor (prepaid)'], ['purchaser', 'Purchaser (prepaid)'],
    ])
    expect(row.textContent?.includes('Annual local authority rates for the property.')).toBe(true)
    const breakdown = [...row.querySelectorAll('p')].map((p) => p.textContent).filter((t) => /^(Calculation breakdown|Vendor days|Purchaser days|Daily rate)/.test(t ?? ''))
    expect(breakdown).toEqual(calc ? ['Calculation breakdown', 'Vendor days: 181', 'Purchaser days: 184', 'Daily rate: €3.34'] : [])
    expect([...row.querySelectorAll('tr')].map((r) => [...r.children].map((c) => c.textContent))).toEqual(calc ? [
      ['Period', 'Days', 'Amount'], ['Vendor period (to day before completion)', '181', '€605.00'], ['Purchaser period (from completion)', '184', '€615.00'],
    ] : [])
  })

  const mortgageFields = (rate: string) => ['Lender', 'Account number', 'Redemption figure (€)', 'Figure as at date', 'Interest rate type',
    rate, 'Redemption figure confirmed with lender']
  const cardCases: { name: string; type: 'euro_per_day' | 'percent_annual'; calc: { days_to_completion: number; accrued_interest: number; total_redemption: number } | null; fields: string[]; lines: string[] }[] = [
    { name: 'euro a day, not yet calculated', type: 'euro_per_day', calc: null, fields: mortgageFields('Daily interest rate (€)'), lines: [] },
    { name: 'a yearly percentage, calculated', type: 'percent_annual', calc: { days_to_completion: 14, accrued_interest: 140, total_redemption: 100140 },
      fields: mortgageFields('Daily interest rate (%)'), lines: ['Redemption calculation', 'Days to completion: 14', 'Accrued interest: €140.00', 'Total redemption: €100,140.00'] },
  ]
  it.each(cardCases)('a mortgage card: $name', async ({ type, calc, fields, lines }) => {
    await show(MortgageTab, { ...doc('quick', 0), mortgages: [{ ...newMortgage(), lender: 'AIB', redemption_figure: 100000, interest_rate_type: type, calculation: calc }] })
    expect(document.querySelector('h2')?.textContent).toBe('Mortgage redemption')
    expect(has('Lender redemption figures and daily interest to completion date')).toBe(true)
    const card = document.querySelector('[data-testid="cs-mortgage"]')!
    expect(labels(card)).toEqual(fields)
    expect([...card.querySelectorAll('option')].map((o) => [o.getAttribute('value'), o.textContent])).toEqual([['euro_per_day', '€ per day'], ['percent_annual', '% annual']])
    expect([...card.querySelectorAll('.bg-muted p')].map((p) => p.textContent)).toEqual(lines)
  })
})
