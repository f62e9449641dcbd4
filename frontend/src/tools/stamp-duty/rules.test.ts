import { describe, expect, it } from 'vitest'
import type { CalculationInput, ReliefAnswers, Scenario, StampDutyContextSource, StampDutyDetail } from './api'
import {
  addScenario, aidCeilingWords, answerNumberFrom, apartmentsFrom, applyFirstTimeBuyer, considerationFrom, defaultInput, deleteScenario, dwellingsFrom,
  formatEuro, importContext, isDwellingClass, isPrimaryAt, marketValueFrom, noReliefAnswers, propertyClassOptions, readDraft, reliefCatalogue, renameScenario, residentialPortionFrom, STANDALONE_DRAFT_KEY, toggleRelief, versusStandard, withGroupedSums,
} from './rules'
import stampDutyTool from './index'

function doc(scenarios: Scenario[] = [primary()]): StampDutyDetail {
  return {
    schema_version: 1, matter_id: 'm1',
    meta: { instrument_date: null, execution_date: null, reminder_enabled: true, reminder_days_before: 7, notes: null, simple_view: false },
    parties: [], properties: [], scenarios, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z',
  }
}
function primary(total = 5000): Scenario {
  const result = { total_duty: total, effective_rate_pct: 1 } as Scenario['result']
  return { id: 'p', name: 'Standard', is_primary: true, input: { ...defaultInput(), consideration: 500000, reliefs: ['partition'], relief_answers: { under_35: true } as ReliefAnswers }, result }
}
const context = (c: Partial<StampDutyContextSource>): StampDutyContextSource =>
  ({ source_tool: 'case-hub', client_name: null, reference: null, property_address: null, consideration: null, property_type: null, buyers: [], execution_date: null, ...c })

describe('what the form stores', () => {
  it.each<[string, (raw: string) => number | null, string, number | null]>([
    ['an emptied consideration is 0', considerationFrom, '', 0],
    ['a consideration that is no number is 0', considerationFrom, 'abc', 0],
    ['a consideration with cents', considerationFrom, '450000.50', 450000.5],
    ['an emptied market value is removed', marketValueFrom, '', null],
    // Neither a price nor a value is below nothing.
    ['a negative consideration is 0', considerationFrom, '-5', 0],
    ['a negative market value is 0', marketValueFrom, '-250000', 0],
    ['a residential portion of 0 is 50', residentialPortionFrom, '0', 50],
    ['an empty residential portion is 50', residentialPortionFrom, '', 50],
    ['a residential portion of 30', residentialPortionFrom, '30', 30],
    ['0 dwellings are 1', dwellingsFrom, '0', 1],
    ['12 dwellings', dwellingsFrom, '12', 12],
    ['0 apartments are 3', apartmentsFrom, '0', 3],
    ['2 apartments in a block are 2', apartmentsFrom, '2', 2],
    ['an emptied count on a house purchase is none', (raw) => apartmentsFrom(raw, 'residential'), '', 0],
    ['10 apartments on a house purchase', (raw) => apartmentsFrom(raw, 'residential'), '10', 10],
    // Beyond what a stored count holds: held at its end, so the document still saves.
    ['3,000,000,000 dwellings', dwellingsFrom, '3000000000', 2147483647],
    ['3,000,000,000 apartments in a block', apartmentsFrom, '3000000000', 2147483647],
    ['3,000,000,000 apartments on a house purchase', (raw) => apartmentsFrom(raw, 'residential'), '3e9', 2147483647],
    ['a lease term of 3,000,000,000 years', (raw) => answerNumberFrom(raw, true), '3000000000', 2147483647],
    ['an age of minus 3,000,000,000', (raw) => answerNumberFrom(raw, true), '-3000000000', -2147483648],
    ['an amount beyond that is kept', (raw) => answerNumberFrom(raw, false), '3000000000', 3000000000],
  ])('%s', (_name, from, raw, stored) => expect(from(raw)).toBe(stored))

  // A half cent goes to the even cent, as the papers print it.
  it.each([
    [1234.56, '€1,234.56'],
    [122.5 * 0.01, '€1.22'],
    [123.5 * 0.01, '€1.24'],
    [-122.5 * 0.01, '\u2212€1.22'],
    [1.2251, '€1.23'],
    [0.005, '€0.00'],
  ])('prints %d euros the Irish way as %s', (euros, text) => expect(formatEuro(euros)).toBe(text))
})

describe('reliefs and the first-time buyer check', () => {
  it('lists the reliefs in the screens\' order, each with its label and its Revenue guidance page', () => {
    const page = (path: string) => `https://www.revenue.ie/en/${path}.aspx`
    const farmers = page('property/stamp-duty/exemptions-and-reliefs/reliefs-for-farmers')
    const index = page('property/stamp-duty/exemptions-and-reliefs/index')
    expect(reliefCatalogue.map((r) => [r.id, r.label, r.guidance])).toEqual([
      ['consanguinity', 'Consanguinity relief', farmers],
      ['young_trained_farmer', 'Young trained farmer relief', farmers],
      ['farm_consolidation', 'Farm consolidation relief', farmers],
      ['farmland_lease', 'Relief for leases of farmland', farmers],
      ['spouse_transfer', 'Transfer between spouses / civil partners', page('property/stamp-duty/exemptions-and-reliefs/transfers-between-spouses-and-between-civil-partners')],
      ['partition', 'Partition relief', index],
      ['first_time_buyer_vacant', 'First-time buyer — vacant property refurbishment', page('property/buying-irish-property/reliefs')],
      ['charitable', 'Charitable exemption', index],
    ])
  })

  it('offers the property types in the screens\' order under their labels', () => {
    expect(propertyClassOptions.map((o) => [o.value, o.label])).toEqual([
      ['residential', 'Residential'],
      ['apartments', '3+ apartments (same block)'],
      ['non_residential', 'Non-residential / Commercial'],
      ['mixed', 'Mixed-use'],
      ['agricultural_land', 'Agricultural land'],
    ])
  })

  it('tick, untick and tick again leaves the relief once, at the end', () => {
    let input: CalculationInput = { ...defaultInput(), reliefs: ['charitable'] }
    input = toggleRelief(input, 'partition', true)
    input = toggleRelief(input, 'partition', false)
    input = toggleRelief(input, 'partition', true)
    expect(input.reliefs).toEqual(['charitable', 'partition'])
  })

  it('applying the check never claims the vacant-home relief the law has not, and keeps a stored claim\'s answers', () => {
    const yes = { ...noReliefAnswers(), is_first_time_buyer: true, property_vacant_12_months: true, will_renovate_and_occupy: true, deed_of_assurance: true }
    const input: CalculationInput = { ...defaultInput(), property_class: 'mixed', reliefs: ['first_time_buyer_vacant', 'partition'], relief_answers: yes }
    const applied = applyFirstTimeBuyer(input)
    expect(applied.reliefs).toEqual(['partition'])
    expect(applied.property_class).toBe('residential')
    expect(applied.relief_answers).toEqual(yes)
    // The relief stays listed, so a stored calculation claiming it shows it ticked, and says there is none.
    const vacant = reliefCatalogue.find((r) => r.id === 'first_time_buyer_vacant')
    expect(vacant?.questions).toEqual([])
    expect(vacant?.summary).toContain('the Vacant Property Refurbishment Grant is a local authority grant that does not change stamp duty')
  })
})

describe('the questions the law asks', () => {
  it('consanguinity asks the eldest transferor\'s age as a whole number; partition the equality money', () => {
    const questions = (id: string) => reliefCatalogue.find((r) => r.id === id)?.questions.map((q) => [q.key, q.kind])
    expect(questions('consanguinity')).toContainEqual(['transferor_age', 'whole'])
    // The farming condition: a qualification, or half the working time.
    expect(questions('consanguinity')).toContainEqual(['has_agricultural_qualification', 'yes'])
    expect(questions('consanguinity')).toContainEqual(['farms_half_working_time', 'yes'])
    expect(questions('partition')).toEqual([['equality_money', 'number']])
    expect(answerNumberFrom('66.7', true)).toBe(66)
    expect(answerNumberFrom('12500.50', false)).toBe(12500.5)
  })

  it('offers the new-home VAT switch for homes only; a new input is no new home', () => {
    expect(['residential', 'apartments', 'mixed', 'non_residential', 'agricultural_land'].filter((c) => isDwellingClass(c as never))).toEqual(['residential', 'apartments'])
    expect(defaultInput().new_home).toBe(false)
    expect(defaultInput().qualifying_apartment).toBe(false)
  })
})

describe('the young farmer State aid limit and the farmland lease', () => {
  it('gives the ceilings of the rules in words, the one in force first', () => {
    expect(aidCeilingWords([
      { amount: 70000, first_deed_day: null, last_deed_day: '2023-12-31', source: 's. 81AA' },
      { amount: 100000, first_deed_day: '2024-01-01', last_deed_day: null, source: 's. 81AA' },
    ])).toBe('€100,000.00 for a deed executed on or after 1 January 2024; €70,000.00 for a deed executed on or before 31 December 2023')
  })

  it('asks the aid already received and the five-year conditions, and the lease its rent and de minimis aid', () => {
    const questions = (id: string) => reliefCatalogue.find((r) => r.id === id)?.questions.map((q) => [q.key, q.kind])
    expect(questions('young_trained_farmer')).toContainEqual(['young_farmer_aid_received', 'number'])
    expect(questions('young_trained_farmer')).toContainEqual(['farms_half_working_time_five_years', 'yes'])
    expect(questions('young_trained_farmer')).toContainEqual(['keeps_land_five_years', 'yes'])
    expect(questions('farmland_lease')).toEqual([
      ['has_agricultural_qualification', 'yes'], ['lessee_farms_half_working_time', 'yes'], ['lease_years', 'whole'],
      ['lease_annual_rent', 'number'], ['de_minimis_aid_received', 'number'],
    ])
    expect(noReliefAnswers()).toMatchObject({
      young_farmer_aid_received: null, lessee_farms_half_working_time: null, lease_annual_rent: null, de_minimis_aid_received: null,
      farms_half_working_time_five_years: null, keeps_land_five_years: null, farms_half_working_time: null,
    })
  })
})

describe('a calculation\'s words on screen', () => {
  it.each([
    ['a relief\'s sums, as the papers print them',
      'limited to €70000.00, the aid left of the €100000.00 State aid limit after €30000.00 already received',
      'limited to €70,000.00, the aid left of the €100,000.00 State aid limit after €30,000.00 already received'],
    ['a sum in the millions and one of whole euros', 'no more than €1000000 or €12345678.5', 'no more than €1,000,000 or €12,345,678.5'],
    ['a sum under a thousand', 'a premium of €999.99', 'a premium of €999.99'],
    ['a sum already grouped', 'the €1,000,000 threshold', 'the €1,000,000 threshold'],
    ['a year and a section are not money', 'executed on or before 31 December 2023 (s. 81AA), 2026 rules', 'executed on or before 31 December 2023 (s. 81AA), 2026 rules'],
  ])('%s', (_what, words, shown) => {
    expect(withGroupedSums(words)).toBe(shown)
  })
})

describe('scenarios', () => {
  it('adds a copy of the primary input without its reliefs, named by its place', () => {
    const d = addScenario(addScenario(doc(), 'a'), 'b')
    expect(d.scenarios.map((s) => s.name)).toEqual(['Standard', 'Scenario 2', 'Scenario 3'])
    const added = d.scenarios[2]
    expect(added).toMatchObject({ id: 'b', is_primary: false, result: null })
    expect(added.input.reliefs).toEqual([])
    expect(added.input.relief_answers).toEqual({ under_35: true })
    expect(added.input.consideration).toBe(500000)
    expect(addScenario(doc([]), 'x').scenarios[0].input).toEqual(defaultInput())
  })

  it('deletes any scenario but the primary', () => {
    const d = addScenario(doc(), 'a')
    expect(deleteScenario(d, 0).scenarios).toHaveLength(2)
    expect(deleteScenario(d, 1).scenarios.map((s) => s.id)).toEqual(['p'])
  })

  it('renames and deletes by place when two stored scenarios share an id', () => {
    const d = addScenario(addScenario(doc(), 'a'), 'a')
    expect(renameScenario(d, 2, 'Gift').scenarios.map((s) => s.name)).toEqual(['Standard', 'Scenario 2', 'Gift'])
    expect(renameScenario(d, 0, 'Gift').scenarios[0].name).toBe('Standard')
    expect(deleteScenario(d, 1).scenarios.map((s) => s.name)).toEqual(['Standard', 'Scenario 3'])
  })

  it('takes only the first scenario marked primary as the primary: a later one so marked is renamed, compared and removed', () => {
    const d = addScenario(doc(), 'a')
    d.scenarios[1] = { ...d.scenarios[1], is_primary: true, result: { total_duty: 4500 } as Scenario['result'] }
    expect([isPrimaryAt(d, 0), isPrimaryAt(d, 1)]).toEqual([true, false])
    expect(renameScenario(d, 1, 'Gift').scenarios.map((s) => s.name)).toEqual(['Standard', 'Gift'])
    expect(deleteScenario(d, 1).scenarios.map((s) => s.id)).toEqual(['p'])
    expect(deleteScenario(d, 0)).toBe(d)
    expect(versusStandard(d.scenarios[1], 5000, isPrimaryAt(d, 1))).toBe('\u2212€500.00')
  })

  it('compares with the primary total, with a true minus sign', () => {
    const other = (total: number | null): Scenario => ({ ...primary(), id: 'o', is_primary: false, result: total === null ? null : ({ total_duty: total } as Scenario['result']) })
    expect(versusStandard(other(4500), 5000)).toBe('\u2212€500.00')
    expect(versusStandard(other(5500), 5000)).toBe('+€500.00')
    expect(versusStandard(other(5000), 5000)).toBe('—')
    expect(versusStandard(other(null), 5000)).toBe('—')
    expect(versusStandard(primary(), 5000)).toBe('—')
  })
})

describe('the context import', () => {
  it('fills the price, the class, a property, a transferee and the date', () => {
    let n = 0
    const id = () => `new-${++n}`
    const d = importContext(doc(), context({ consideration: 410000, property_type: 'Commercial', property_address: '4 Pier Road', buyers: ['Ann', 'Bob'], execution_date: '2026-06-30' }), id)
    expect(d.scenarios[0].input.consideration).toBe(410000)
    expect(d.scenarios[0].input.property_class).toBe('non_residential')
    expect(d.properties).toEqual([{ id: 'new-1', address: '4 Pier Road', county: null, eircode: null, folio_number: null }])
    expect(d.parties).toEqual([{ id: 'new-2', role: 'transferee', full_name: 'Ann', pps_number: null, address: null, relationship: null }])
    expect(d.meta.execution_date).toBe('2026-06-30')
    const again = importContext(d, context({ consideration: 0, property_address: 'Elsewhere', buyers: ['Cara'] }), id)
    expect(again.scenarios[0].input.consideration).toBe(410000)
    expect(again.properties).toHaveLength(1)
    expect(again.parties).toHaveLength(1)
    expect(again.meta.execution_date).toBe('2026-06-30')
  })

  // The workspace opens a document without properties with one blank one
  // (and the hub's folio, when it has one): that one takes the address.
  const blank = { id: 'hub', address: '', county: null, eircode: null, folio_number: 'DN1234F' }
  const typed = { id: 'typed', address: '1 Main St', county: 'Dublin', eircode: null, folio_number: null }
  it.each([
    ['a blank first property', [blank], [{ ...blank, address: '4 Pier Road, Howth' }]],
    ['a first property of spaces', [{ ...blank, address: '  ' }], [{ ...blank, address: '4 Pier Road, Howth' }]],
    ['a blank first property before a typed one', [blank, typed], [{ ...blank, address: '4 Pier Road, Howth' }, typed]],
    ['a typed first property', [typed, blank], [typed, blank]],
  ])('puts the address into %s and adds none', (_what, properties, expected) => {
    const d = importContext({ ...doc(), properties }, context({ source_tool: 'contract-for-sale', property_address: '4 Pier Road, Howth' }), () => 'new')
    expect(d.properties).toEqual(expected)
    expect(importContext({ ...doc(), properties }, context({ property_address: null }), () => 'new').properties).toEqual(properties)
  })

  it.each([[''], ['   ']])('adds no transferee for a first buyer of %j, and a later import names one', (blank) => {
    const d = importContext(doc(), context({ buyers: [blank, 'Bob'] }), () => 'new')
    expect(d.parties).toEqual([])
    const named = importContext(d, context({ buyers: [' Ann '] }), () => 'new')
    expect(named.parties.map((p) => [p.role, p.full_name])).toEqual([['transferee', 'Ann']])
  })

  it('changes nothing without a primary scenario', () => {
    const comparison = { ...primary(), is_primary: false }
    for (const scenarios of [[], [comparison]]) {
      const before = doc(scenarios)
      const d = importContext(before, context({ consideration: 1, property_type: 'Commercial', property_address: '4 Pier Road', buyers: ['Ann'], execution_date: '2026-06-30' }), () => 'new')
      expect(d).toEqual(doc(scenarios))
    }
  })
})

describe('the quick calculator draft', () => {
  it('reads JSON objects only', () => {
    expect(readDraft(JSON.stringify({ ...defaultInput(), consideration: 7 }))?.consideration).toBe(7)
    expect(readDraft('{not json')).toBeNull()
    expect(readDraft('[1]')).toBeNull()
    expect(readDraft(null)).toBeNull()
  })

  // A draft left by an earlier calculator (without the keys added since) or
  // altered by hand opens over the default input, never with a list or an
  // answer missing that the page and the back end need.
  it.each([
    ['keys an older calculator never wrote', { consideration: 325000 }, { consideration: 325000 }],
    ['values of the wrong kind', { consideration: '325000', is_gift: 'yes', reliefs: 'partition', relief_answers: [true], market_value: true }, {}],
    ['an unknown class or relief', { property_class: 'castle', reliefs: ['partition', 'moon', 3] }, { reliefs: ['partition'] }],
    ['part of the answers', { is_gift: true, market_value: 90000, relief_answers: { under_35: true, lease_years: 10, nonsense: 1 } },
      { is_gift: true, market_value: 90000, relief_answers: { ...noReliefAnswers(), under_35: true, lease_years: 10 } }],
  ])('reads %s over the default input', (_what, stored, kept) => {
    expect(readDraft(JSON.stringify(stored))).toEqual({ ...defaultInput(), ...kept })
  })
})

describe('the quick calculator\'s draft', () => {
  it('is one of the keys the registration has forgotten at a profile change', () => {
    expect(stampDutyTool.profileStorageKeys).toContain(STANDALONE_DRAFT_KEY)
  })
})
