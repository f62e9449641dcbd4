// The stamp duty screens' own rules, kept pure so they can be tested apart
// from the screens: the default input, the labels, the relief catalogue,
// how the form's fields store what is typed, and the edits the workspace
// makes (scenarios, the first-time buyer check, the context import).
import { longDateIE } from '../../lib/dates'
import { newId } from '../../lib/ids'
import { formatEuro as formatEuroShared } from '../../lib/money'
import { wholeNumber } from '../../lib/wholeNumber'
import type { AidCeilingRow, CalculationInput, PropertyClass, ReliefAnswers, ReliefCode, Scenario, StampDutyContextSource, StampDutyDetail } from './api'

/** Where the quick calculator keeps its input in this browser (the tool's registration names it too). */
export const STANDALONE_DRAFT_KEY = 'sd-standalone-draft'
export const SAVE_DELAY_MS = 600
export const WORKSPACE_CALC_DELAY_MS = 250
export const STANDALONE_CALC_DELAY_MS = 300

/** No relief question answered yet. */
export function noReliefAnswers(): ReliefAnswers {
  return {
    related_to_transferor: null, will_farm_six_years: null, under_35: null, has_agricultural_qualification: null,
    submitted_teagasc_plan: null, spouse_or_civil_partner: null, teagasc_certificate: null, sale_price: null, lease_years: null,
    charitable_body: null, is_first_time_buyer: null, property_vacant_12_months: null, will_renovate_and_occupy: null,
    deed_of_assurance: null, transferor_age: null, equality_money: null, young_farmer_aid_received: null,
    lessee_farms_half_working_time: null, lease_annual_rent: null, de_minimis_aid_received: null,
    farms_half_working_time_five_years: null, keeps_land_five_years: null, farms_half_working_time: null,
  }
}

/** The input a new calculation starts from (no market value or residential portion until entered). */
export function defaultInput(): CalculationInput {
  return {
    property_class: 'residential',
    consideration: 0,
    market_value: null,
    is_gift: false,
    residential_portion_pct: null,
    dwelling_count_this: 1,
    dwellings_12_month_total: 1,
    apartment_count: 0,
    reliefs: [],
    relief_answers: noReliefAnswers(),
    new_home: false,
    qualifying_apartment: false,
  }
}

/** Whether the class is a home, the only kind of property the new-home VAT rule applies to. */
export function isDwellingClass(c: PropertyClass): boolean {
  return c === 'residential' || c === 'apartments'
}

export const propertyClassOptions: readonly { value: PropertyClass; label: string }[] = [
  { value: 'residential', label: 'Residential' },
  { value: 'apartments', label: '3+ apartments (same block)' },
  { value: 'non_residential', label: 'Non-residential / Commercial' },
  { value: 'mixed', label: 'Mixed-use' },
  { value: 'agricultural_land', label: 'Agricultural land' },
]

const REVENUE = 'https://www.revenue.ie'
const FARMERS = `${REVENUE}/en/property/stamp-duty/exemptions-and-reliefs/reliefs-for-farmers.aspx`

/**
 * What the screens say of the vacant-home "relief": stamp duty has none, and
 * the grant a buyer may have in mind leaves the duty as it is.
 */
export const VACANT_HOME_WORDS =
  'No stamp duty relief: the Vacant Property Refurbishment Grant is a local authority grant that does not change stamp duty, so the standard duty stands.'

export interface ReliefQuestion {
  key: keyof ReliefAnswers
  label: string
  help: string
  /** 'whole': a number without decimals (years, an age). */
  kind: 'yes' | 'number' | 'whole'
}

export interface ReliefInfo {
  id: ReliefCode
  label: string
  summary: string
  guidance: string
  questions: ReliefQuestion[]
}

/** The reliefs in the order the screens list them. */
export const reliefCatalogue: readonly ReliefInfo[] = [
  {
    id: 'consanguinity', label: 'Consanguinity relief',
    summary: 'A 1% rate on transfers of land (not a dwelling) between related parties, when every transferor is under 67 and the transferee, or a lessee, farms the land for 6 years holding an agricultural qualification (or getting one within 4 years) or spending not less than 50% of their normal working time farming.',
    guidance: FARMERS,
    questions: [
      { key: 'related_to_transferor', label: 'Is the transferee related to the transferor?', help: 'This relief only applies between qualifying relatives.', kind: 'yes' },
      { key: 'will_farm_six_years', label: 'Will the land be farmed for at least 6 years?', help: 'You must farm the land yourself or lease it to a farmer for at least 6 years.', kind: 'yes' },
      { key: 'has_agricultural_qualification', label: 'Does the person farming the land (the transferee or the lessee) hold an agricultural qualification, or will they get one within 4 years?', help: 'Either this or the working time below meets the farming condition.', kind: 'yes' },
      { key: 'farms_half_working_time', label: 'Does the person farming the land spend not less than 50% of their normal working time farming?', help: 'Either this or the qualification above meets the farming condition.', kind: 'yes' },
      { key: 'transferor_age', label: 'Age of the eldest transferor on the date of the transfer', help: 'Every transferor must be under 67 on the date of the transfer.', kind: 'whole' },
    ],
  },
  {
    id: 'young_trained_farmer', label: 'Young trained farmer relief',
    summary: 'No duty on a qualifying transfer of farmland to a young trained farmer, up to the State aid limit less any young farmer aid already received; duty above that is charged.',
    guidance: FARMERS,
    questions: [
      { key: 'under_35', label: 'Is the transferee under 35 at the date of execution?', help: 'The farmer must be under 35 when the deed is signed.', kind: 'yes' },
      { key: 'has_agricultural_qualification', label: 'Does the transferee hold (or will obtain) a relevant agricultural qualification?', help: 'A recognised farming qualification is required within the allowed timeframe.', kind: 'yes' },
      { key: 'submitted_teagasc_plan', label: 'Has a Teagasc business plan been submitted?', help: 'A business plan must be submitted to Teagasc.', kind: 'yes' },
      { key: 'farms_half_working_time_five_years', label: 'Will the transferee spend not less than 50% of their normal working time farming the land for five years from the deed?', help: 'The young trained farmer must farm the land for at least half of their normal working time for five years.', kind: 'yes' },
      { key: 'keeps_land_five_years', label: 'Will the transferee keep the land for five years from the deed?', help: 'The relief is withdrawn if the land is disposed of within five years.', kind: 'yes' },
      { key: 'young_farmer_aid_received', label: 'Young farmer State aid already received (€)', help: 'Earlier young trained farmer relief, young trained farmer stock relief and the succession farm partnership credit count against the limit; leave empty when none.', kind: 'number' },
    ],
  },
  {
    id: 'farm_consolidation', label: 'Farm consolidation relief',
    summary: 'Duty at 1% on the amount by which the land bought exceeds the land sold.',
    guidance: FARMERS,
    questions: [
      { key: 'teagasc_certificate', label: 'Do you have a Teagasc consolidation certificate?', help: 'Teagasc must issue a consolidation certificate.', kind: 'yes' },
      { key: 'sale_price', label: 'Sale price of land sold (€)', help: 'Enter the price for which you sold other land as part of the consolidation.', kind: 'number' },
    ],
  },
  {
    id: 'farmland_lease', label: 'Relief for leases of farmland',
    summary: 'No duty on a lease of farmland for 6 to 35 years to a lessee who holds an agricultural qualification or spends not less than 50% of their normal working time farming, within the de minimis aid ceiling. A lease is charged on its rent, so the duty saved is the duty on the rent.',
    guidance: FARMERS,
    questions: [
      { key: 'has_agricultural_qualification', label: 'Does the lessee hold (or will obtain) a relevant qualification?', help: 'The person farming must have or obtain a recognised qualification.', kind: 'yes' },
      { key: 'lessee_farms_half_working_time', label: 'Does the lessee spend not less than 50% of their normal working time farming?', help: 'Either this or the qualification above meets the condition.', kind: 'yes' },
      { key: 'lease_years', label: 'Lease term (years)', help: 'The lease must be between 6 and 35 years.', kind: 'whole' },
      { key: 'lease_annual_rent', label: 'Average annual rent (€)', help: 'The duty on a lease is charged on its average annual rent; leave empty when not yet known.', kind: 'number' },
      { key: 'de_minimis_aid_received', label: 'De minimis aid the lessee has received in this tax year and the two before it (€)', help: 'Agricultural de minimis aid already granted to the lessee; leave empty when none.', kind: 'number' },
    ],
  },
  {
    id: 'spouse_transfer', label: 'Transfer between spouses / civil partners',
    summary: 'Exemption for transfers between spouses or civil partners.',
    guidance: `${REVENUE}/en/property/stamp-duty/exemptions-and-reliefs/transfers-between-spouses-and-between-civil-partners.aspx`,
    questions: [
      { key: 'spouse_or_civil_partner', label: 'Is this a transfer between spouses or civil partners?', help: 'Both parties must be married or in a registered civil partnership.', kind: 'yes' },
    ],
  },
  {
    id: 'partition', label: 'Partition relief',
    summary: 'A partition between co-owners is charged only on any equality money paid, at the rates of a conveyance on sale.',
    guidance: `${REVENUE}/en/property/stamp-duty/exemptions-and-reliefs/index.aspx`,
    questions: [
      { key: 'equality_money', label: 'Equality money paid (€)', help: 'The amount one co-owner pays another to even up the shares; leave empty when none is paid.', kind: 'number' },
    ],
  },
  {
    id: 'first_time_buyer_vacant', label: 'First-time buyer — vacant property refurbishment',
    summary: VACANT_HOME_WORDS,
    guidance: `${REVENUE}/en/property/buying-irish-property/reliefs.aspx`,
    questions: [],
  },
  {
    id: 'charitable', label: 'Charitable exemption',
    summary: 'Exemption for transfers to approved charitable bodies.',
    guidance: `${REVENUE}/en/property/stamp-duty/exemptions-and-reliefs/index.aspx`,
    questions: [
      { key: 'charitable_body', label: 'Is the transferee an approved charitable body?', help: 'The recipient must be a body approved by Revenue.', kind: 'yes' },
    ],
  },
]

// ---------------------------------------------------------------------------
// Numbers as the form stores them

/**
 * "€250,000.00". A half cent goes to the even cent, as the stamp duty papers
 * print it, so a band's duty reads the same on screen and on paper.
 */
export function formatEuro(amount: number): string {
  return formatEuroShared(amount, { halfToEven: true })
}

/**
 * A calculation's own words as the screens show them. The engine writes the
 * sums in a relief's or a warning's words as the stamp duty papers print
 * money, with no separators ("€70000.00"); on screen each reads as the
 * screen's other money does ("€70,000.00"). Only the whole euros of a sum
 * after "€" gain separators: a year, a section or a sum already grouped is
 * left as written, and the papers and the stored words are not changed.
 */
export function withGroupedSums(words: string): string {
  return words.replace(/€(\d{4,})(?![\d,])/g, (_sum, whole: string) => `€${whole.replace(/\B(?=(\d{3})+$)/g, ',')}`)
}

function parsed(raw: string): number | null {
  if (raw.trim() === '') return null
  const n = Number(raw)
  return Number.isFinite(n) ? n : null
}

/** The consideration: no number, an empty field or below 0 stores 0. */
export function considerationFrom(raw: string): number {
  return Math.max(0, parsed(raw) ?? 0)
}

/** The market value: an empty field removes it; below 0 stores 0. */
export function marketValueFrom(raw: string): number | null {
  const n = parsed(raw)
  return n === null ? null : Math.max(0, n)
}

/** The residential portion: empty, no number or 0 stores 50. */
export function residentialPortionFrom(raw: string): number {
  const n = parsed(raw)
  return n === null || n === 0 ? 50 : n
}

export const RESIDENTIAL_PORTION_RANGE = 'The residential portion is a number from 0 to 100.'

/**
 * A portion outside 0 to 100 is no share of the price: the calculation
 * would read 150 as wholly residential and -20 as wholly not, while the
 * field went on showing what was typed. Such a number is not stored; the
 * form says why.
 */
export function residentialPortionOutOfRange(n: number | null | undefined): boolean {
  return typeof n === 'number' && (n < 0 || n > 100)
}

/** The typed text, when it is a number outside 0 to 100. */
export function residentialPortionRefused(raw: string): boolean {
  return residentialPortionOutOfRange(parsed(raw))
}

/** Dwellings in 12 months: below 1, empty or no number stores 1. */
export function dwellingsFrom(raw: string): number {
  const n = parsed(raw)
  return n === null || n < 1 ? 1 : wholeNumber(n)
}

/**
 * Apartments bought in the same block. For the apartments class (three or
 * more, as its name says) empty, no number or 0 stores 3; for a house
 * purchase empty, no number or below 0 stores 0 (none).
 */
export function apartmentsFrom(raw: string, propertyClass: PropertyClass = 'apartments'): number {
  const n = parsed(raw)
  if (propertyClass === 'apartments') return n === null || n === 0 ? 3 : wholeNumber(n)
  return n === null || n < 0 ? 0 : wholeNumber(n)
}

/** A relief question's number: empty removes the answer. */
export function answerNumberFrom(raw: string, whole: boolean): number | null {
  const n = parsed(raw)
  return n === null ? null : whole ? wholeNumber(n) : n
}

/**
 * State aid ceilings of the rules in words (young farmer aid, the farmland
 * lease de minimis ceiling), the one in force
 * first: "€100,000.00 for a deed executed on or after 1 January 2024; €70,000.00
 * for a deed executed on or before 31 December 2023".
 */
export function aidCeilingWords(rows: readonly AidCeilingRow[]): string {
  const words = (r: AidCeilingRow) => {
    const when = r.first_deed_day && r.last_deed_day
      ? `executed from ${longDateIE(r.first_deed_day)} to ${longDateIE(r.last_deed_day)}`
      : r.first_deed_day ? `executed on or after ${longDateIE(r.first_deed_day)}`
        : r.last_deed_day ? `executed on or before ${longDateIE(r.last_deed_day)}` : 'of any date'
    return `${formatEuro(r.amount)} for a deed ${when}`
  }
  return [...rows].reverse().map(words).join('; ')
}

// ---------------------------------------------------------------------------
// Edits of an input

/** Ticking adds the relief at the end; unticking removes it. */
export function toggleRelief(input: CalculationInput, id: ReliefCode, on: boolean): CalculationInput {
  const rest = input.reliefs.filter((r) => r !== id)
  return { ...input, reliefs: on ? [...rest, id] : rest }
}

export function setAnswer(input: CalculationInput, key: keyof ReliefAnswers, value: boolean | number | null): CalculationInput {
  return { ...input, relief_answers: { ...input.relief_answers, [key]: value } }
}

/**
 * "Apply to calculation" of the first-time buyer check: a home at the
 * residential rates, with no vacant-home claim (stamp duty has no such
 * relief, whatever the answers a stored calculation carries).
 */
export function applyFirstTimeBuyer(input: CalculationInput): CalculationInput {
  const reliefs: ReliefCode[] = input.reliefs.filter((r) => r !== 'first_time_buyer_vacant')
  return { ...input, property_class: 'residential', reliefs }
}

/**
 * Duty at 1% on an amount as it is charged: worked exactly from the amount's
 * millionths of a euro and rounded down to the whole euro, so the first-time
 * buyer check's indicative figure (€3,000 on €300,050) is one the calculation
 * charges: never €3,000.50, nor €10,000 on €999,999.99 (charged €9,999).
 */
export function dutyAtOnePercent(amount: number): number {
  if (!Number.isFinite(amount) || amount <= 0) return 0
  return Number(BigInt(Math.round(amount * 1e6)) / 100_000_000n)
}

// ---------------------------------------------------------------------------
// The document

export function primaryIndex(d: StampDutyDetail): number {
  return d.scenarios.findIndex((s) => s.is_primary)
}

export function primaryScenario(d: StampDutyDetail): Scenario | null {
  const i = primaryIndex(d)
  return i < 0 ? null : d.scenarios[i]
}

/** The document with the primary scenario changed; unchanged when it has none. */
export function withPrimary(d: StampDutyDetail, change: (s: Scenario) => Scenario): StampDutyDetail {
  const i = primaryIndex(d)
  if (i < 0) return d
  const scenarios = d.scenarios.slice()
  scenarios[i] = change(scenarios[i])
  return { ...d, scenarios }
}

/** A comparison scenario: the primary input without reliefs (the answers kept), not primary, no result. */
export function addScenario(d: StampDutyDetail, id = newId()): StampDutyDetail {
  const primary = primaryScenario(d)
  const input: CalculationInput = primary ? { ...structuredClone(primary.input), reliefs: [] } : defaultInput()
  return { ...d, scenarios: [...d.scenarios, { id, name: `Scenario ${d.scenarios.length + 1}`, is_primary: false, input, result: null }] }
}

// A scenario is named by its place in the list: a stored document may hold
// two of one id, and an edit of one must not reach the other. Likewise only
// the first scenario marked primary is the primary: a later one so marked
// (a stored document can hold one) is a comparison like any other, so it can
// be renamed, compared and removed.
export function isPrimaryAt(d: StampDutyDetail, index: number): boolean {
  return index === primaryIndex(d)
}

export function deleteScenario(d: StampDutyDetail, index: number): StampDutyDetail {
  if (isPrimaryAt(d, index)) return d
  return { ...d, scenarios: d.scenarios.filter((_, i) => i !== index) }
}

export function renameScenario(d: StampDutyDetail, index: number, name: string): StampDutyDetail {
  if (isPrimaryAt(d, index)) return d
  return { ...d, scenarios: d.scenarios.map((s, i) => (i === index ? { ...s, name } : s)) }
}

/** "−€500.00", "+€500.00" or "—" against the primary's total (0 when it has none). */
export function versusStandard(scenario: Scenario, primaryTotal: number, isPrimary = scenario.is_primary): string {
  if (isPrimary || !scenario.result) return '—'
  const diff = scenario.result.total_duty - primaryTotal
  if (diff === 0) return '—'
  return `${diff < 0 ? '\u2212' : '+'}${formatEuro(Math.abs(diff))}`
}

/**
 * The workspace's "Import": the first context entry into the document. The
 * price and the class go to the primary scenario's input; the property, the
 * transferee and the date are the document's own, so they are taken also when
 * it has no primary scenario.
 */
export function importContext(d: StampDutyDetail, c: StampDutyContextSource, id: () => string = newId): StampDutyDetail {
  // The import fills in the calculation; a file with no calculation to fill
  // takes nothing, neither its price nor the people and place around it.
  if (!primaryScenario(d)) return d
  let next = withPrimary(d, (s) => {
    const input = { ...s.input }
    if (c.consideration != null && c.consideration !== 0) input.consideration = c.consideration
    if (c.property_type === 'Commercial') input.property_class = 'non_residential'
    return { ...s, input }
  })
  // Opening the workspace gives a document without properties one with a
  // blank address (the hub had none to give), so a blank first property is
  // filled as an empty list would be: else an address only the contract or
  // the registry application holds could never be imported, and the papers
  // would print no property.
  const first = next.properties[0]
  if (c.property_address && next.properties.length === 0)
    next = { ...next, properties: [{ id: id(), address: c.property_address, county: null, eircode: null, folio_number: null }] }
  else if (c.property_address && first && !first.address.trim())
    next = { ...next, properties: [{ ...first, address: c.property_address }, ...next.properties.slice(1)] }
  // A first buyer of blanks is no name: a transferee made of it would
  // address the letter "Dear ," and keep a later import from naming one.
  const buyer = c.buyers[0]?.trim()
  if (buyer && !next.parties.some((p) => p.role === 'transferee'))
    next = { ...next, parties: [...next.parties, { id: id(), role: 'transferee', full_name: buyer, pps_number: null, address: null, relationship: null }] }
  if (c.execution_date) next = { ...next, meta: { ...next.meta, execution_date: c.execution_date } }
  return next
}

const isRecord = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v)

// A stored value is kept where it has the default's kind (where the default
// is none: none or a number, or for an answer also a yes or no); anything
// else gives way to the default.
function sameKind(value: unknown, fallback: unknown, answer = false): boolean {
  if (fallback === null) return value === null || typeof value === 'number' || (answer && typeof value === 'boolean')
  return typeof value === typeof fallback && value !== null && !Array.isArray(value)
}

/**
 * The standalone calculator's stored draft, or null when it does not parse.
 * The draft is only this browser's copy (written by an earlier version of the
 * calculator, or by hand), so it is read over the default input: a key it
 * lacks, or holds in the wrong kind, takes the default, and the page never
 * opens on an input it cannot show or the back end would refuse.
 */
export function readDraft(text: string | null): CalculationInput | null {
  if (!text) return null
  let v: unknown
  try {
    v = JSON.parse(text)
  } catch {
    return null
  }
  if (!isRecord(v)) return null
  const base = defaultInput()
  const out: Record<string, unknown> = { ...base }
  for (const [key, fallback] of Object.entries(base)) {
    if (key === 'reliefs' || key === 'relief_answers') continue
    if (key in v && sameKind(v[key], fallback)) out[key] = v[key]
  }
  if (!propertyClassOptions.some((o) => o.value === out.property_class)) out.property_class = base.property_class
  const known = new Set(reliefCatalogue.map((r) => r.id as string))
  out.reliefs = Array.isArray(v.reliefs) ? v.reliefs.filter((r): r is ReliefCode => typeof r === 'string' && known.has(r)) : []
  const answers: Record<string, unknown> = { ...base.relief_answers }
  const stored = isRecord(v.relief_answers) ? v.relief_answers : {}
  for (const key of Object.keys(answers)) if (key in stored && sameKind(stored[key], null, true)) answers[key] = stored[key]
  out.relief_answers = answers
  return out as unknown as CalculationInput
}
