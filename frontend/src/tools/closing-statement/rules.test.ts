import { describe, expect, it } from 'vitest'
import { amountShown, calculationInputs, deltaText, isIncomeLine, latestWarnings, newDocument, newMortgage, optionalAmount, outgoingCatalogue, readProblems, requiredAmount, textOrNull, withCalculation } from './rules'

describe('closing statement rules', () => {
  it('keeps the field rules: required amounts fall to 0, optional ones to null, texts to null', () => {
    const cases: [string, number, number | null][] = [['', 0, null], ['12.5', 12.5, 12.5], ['abc', 0, null], ['0', 0, 0]]
    for (const [typed, required, optional] of cases) {
      expect(requiredAmount(typed)).toBe(required)
      expect(optionalAmount(typed)).toBe(optional)
    }
    expect(textOrNull('')).toBeNull()
    expect(amountShown(0, true)).toBe('')
    expect(amountShown(0)).toBe('0')
    expect(amountShown(null)).toBe('')
  })

  it('knows rent as income, every other catalogue line as an outgoing', () => {
    expect(outgoingCatalogue.filter((e) => isIncomeLine({ catalog_key: e.key })).map((e) => e.key)).toEqual(['rent'])
    expect(isIncomeLine({ catalog_key: 'unknown' })).toBe(false)
  })

  it('describes each catalogue outgoing in its own words', () => {
    expect(outgoingCatalogue.map((e) => [e.key, e.label, e.help])).toEqual([
      ['council_rates', 'Council / Local Authority Rates', 'Annual local authority rates for the property.'],
      ['service_charge', 'Service Charges / Management Company', 'Management company or MUD service charges.'],
      ['ground_rent', 'Ground Rent', 'Annual ground rent payable under lease.'],
      ['insurance', 'Insurance Premium', 'Building insurance premium for the charge period.'],
      ['sinking_fund', 'Maintenance / Sinking Fund', 'Sinking fund or maintenance reserve contribution.'],
      ['water', 'Water / Irish Water / Group Scheme', 'Water charges or group scheme contribution.'],
      ['rent', 'Rent (tenanted)', 'Rent apportionment for tenanted sales.'],
      ['custom', 'Custom Outgoing', 'Other outgoing to be apportioned.'],
    ])
  })

  it('writes the what-if difference with its sign', () => {
    expect(deltaText(0)).toBe('+€0.00')
    expect(deltaText(1474.62)).toBe('+€1,474.62')
    expect(deltaText(-1474.62)).toBe('\u2212€1,474.62')
  })

  it('starts a document with the six default outgoings of this year, and recalculates only on figures', () => {
    const d = newDocument('m1', new Date('2026-05-01T00:00:00Z'))
    expect(d.apportionments.map((l) => l.catalog_key)).toEqual(['council_rates', 'service_charge', 'ground_rent', 'insurance', 'sinking_fund', 'water'])
    expect(d.apportionments[0].period_end).toBe('2026-12-31')
    // The header and stamp duty block a matter with nothing stored gets from the back end.
    expect(d.meta).toStrictEqual({
      completion_date: null, property_address: null, currency: 'EUR', rules_version: '2026.1',
      vendor_liable_notice: 'Vendor liability is calculated up to the day before completion (standard Irish practice).', simple_view: false,
    })
    expect(d.stamp_duty).toStrictEqual({ amount: null, source: null, manual_override: false, notes: null, execution_date: null })
    const calculated = { ...d, statement: { balance_due: 1 } as never, apportionments: d.apportionments.map((l) => ({ ...l, calculation: { net_adjustment: 1 } as never })) }
    expect(calculationInputs(calculated)).toBe(calculationInputs(d))
    expect(calculationInputs({ ...d, purchase: { ...d.purchase, price: 1 } })).not.toBe(calculationInputs(d))
  })

  it('shows a calculation only for the figures it was made from, and never takes typed values from it', () => {
    const d = newDocument('m1', new Date('2026-05-01T00:00:00Z'))
    const typed = { ...d, purchase: { ...d.purchase, price: 350000 }, parties: { ...d.parties, purchaser: 'Typed' } }
    const calculated = { ...typed, parties: { ...typed.parties, purchaser: 'Other' }, statement: { balance_due: 350000 } as never,
      apportionments: typed.apportionments.map((l) => ({ ...l, calculation: { net_adjustment: 2 } as never })) }
    const shown = withCalculation(typed, calculated)
    expect(shown.statement?.balance_due).toBe(350000)
    expect(shown.apportionments[0].calculation?.net_adjustment).toBe(2)
    expect(shown.parties.purchaser).toBe('Typed')
    // A calculation of older figures (the price before the last keystroke) is not shown.
    const newer = { ...typed, purchase: { ...typed.purchase, price: 3500000 } }
    expect(withCalculation(newer, calculated)).toBe(newer)
    expect(withCalculation(typed, null)).toBe(typed)
  })

  it("shows an added mortgage's calculation as soon as it comes: the new row has every member the answer has", () => {
    const d = { ...newDocument('m1'), mortgages: [{ ...newMortgage(), lender: 'AIB', redemption_figure: 388000 }] }
    // The row as the back end writes it back: each member, in its order.
    const answer = { ...d, mortgages: [{
      id: d.mortgages[0].id, lender: 'AIB', account_number: null, redemption_figure: 388000, redemption_date: null, daily_interest_rate: null,
      interest_rate_type: 'euro_per_day' as const, confirmed: false, calculation: { days_to_completion: 0, accrued_interest: 0, total_redemption: 388000 },
    }] }
    expect(withCalculation(d, answer).mortgages[0].calculation?.total_redemption).toBe(388000)
  })
})

describe('what the tabs say of a failed checklist or warnings read', () => {
  // The warnings come with every calculation as well: a failed read of the
  // stored ones is said only while no calculation has given them.
  const failed = { isError: true, error: 'Database error: disk I/O error' }
  const read = { isError: false, error: null }
  it.each([
    [read, read, false, null, null],
    [failed, read, false, 'The checklist could not be checked: Database error: disk I/O error', null],
    [read, failed, false, null, 'The warnings could not be read: Database error: disk I/O error'],
    [read, failed, true, null, null],
    [{ isError: true, error: new Error('') }, read, true, 'The checklist could not be checked: no reason was given', null],
  ])('%#', (checklist, warnings, calculated, checklistSaid, warningsSaid) => {
    expect(readProblems(checklist, warnings, calculated)).toEqual({ checklist: checklistSaid, warnings: warningsSaid })
  })

  it.each([
    ['the later stored list replaces the calculation\'s', 'calc', 10, 'stored', 20, 'stored'],
    ['the later calculation replaces the stored list', 'calc', 30, 'stored', 20, 'calc'],
    ['a calculation not yet answered leaves the stored list', undefined, 0, 'stored', 20, 'stored'],
    ['a stored list not yet read leaves the calculation\'s', 'calc', 10, undefined, 0, 'calc'],
    ['neither answered shows none', undefined, 0, undefined, 0, null],
  ] as const)('shows the newest warnings: %s', (_name, calc, calcAt, stored, storedAt, shown) => {
    expect(latestWarnings({ data: calc, dataUpdatedAt: calcAt }, { data: stored, dataUpdatedAt: storedAt })).toBe(shown)
  })
})
