// The closing statement workspace's pure rules: the catalogue of outgoings
// (kept equal to the back end's), new records, the money fields' rules, money
// as the screens show it, and the tab of a path.
import { newId } from '../../lib/ids'
import { errorText } from '../../lib/errorText'
import { centsOfEuros, formatEuro } from '../../lib/money'
import type {
  ApportionmentLine, BillingCycle, ChecklistItem, CsDetail, CsFees, CsMode, MortgageRedemption, WhatIfScenarioInput,
} from './api'

/** A random id for a new line, mortgage, disbursement or scenario. */
export const uuid = (): string => newId()

export const VENDOR_LIABLE_NOTICE = 'Vendor liability is calculated up to the day before completion (standard Irish practice).'
export const RULES_VERSION = '2026.1'
export const AUTOSAVE_DELAY_MS = 600
export const RECALC_DELAY_MS = 250

/** `income`: rent the property earns, which the party who received it passes on for the other's days. */
export interface CatalogEntry { key: string; label: string; help: string; cycle: BillingCycle; quickDefault: boolean; income?: boolean }

export const outgoingCatalogue: readonly CatalogEntry[] = Object.freeze([
  { key: 'council_rates', label: 'Council / Local Authority Rates', help: 'Annual local authority rates for the property.', cycle: 'annual', quickDefault: true },
  { key: 'service_charge', label: 'Service Charges / Management Company', help: 'Management company or MUD service charges.', cycle: 'annual', quickDefault: true },
  { key: 'ground_rent', label: 'Ground Rent', help: 'Annual ground rent payable under lease.', cycle: 'annual', quickDefault: true },
  { key: 'insurance', label: 'Insurance Premium', help: 'Building insurance premium for the charge period.', cycle: 'annual', quickDefault: true },
  { key: 'sinking_fund', label: 'Maintenance / Sinking Fund', help: 'Sinking fund or maintenance reserve contribution.', cycle: 'annual', quickDefault: true },
  { key: 'water', label: 'Water / Irish Water / Group Scheme', help: 'Water charges or group scheme contribution.', cycle: 'annual', quickDefault: true },
  { key: 'rent', label: 'Rent (tenanted)', help: 'Rent apportionment for tenanted sales.', cycle: 'monthly', quickDefault: false, income: true },
  { key: 'custom', label: 'Custom Outgoing', help: 'Other outgoing to be apportioned.', cycle: 'annual', quickDefault: false },
])

/** Whether a line's catalogue entry is income (rent) rather than an outgoing. */
export function isIncomeLine(line: Pick<ApportionmentLine, 'catalog_key'>): boolean {
  return outgoingCatalogue.some((e) => e.key === line.catalog_key && e.income === true)
}

export const billingCycles: readonly [BillingCycle, string][] = [
  ['annual', 'Annual'], ['quarterly', 'Quarterly'], ['monthly', 'Monthly'], ['weekly', 'Weekly'], ['custom_days', 'Custom period'],
]

export const modeTexts: Record<CsMode, string> = {
  quick: 'Six common apportionment lines with simplified fields for straightforward residential completions.',
  full: 'Unlimited apportionment lines with arrears, advance payments, retentions and multi-mortgage support.',
}

export interface ExportType { id: string; label: string; ext: string }
export const exportTypes: readonly ExportType[] = Object.freeze([
  { id: 'closing_statement_pdf', label: 'Closing Statement (PDF)', ext: 'pdf' },
  { id: 'closing_statement_docx', label: 'Closing Statement (Word)', ext: 'docx' },
  { id: 'client_summary_pdf', label: 'Client Summary (PDF)', ext: 'pdf' },
  { id: 'client_summary_docx', label: 'Client Summary (Word)', ext: 'docx' },
  { id: 'apportionment_pdf', label: 'Apportionment Breakdown (PDF)', ext: 'pdf' },
  { id: 'apportionment_docx', label: 'Apportionment Breakdown (Word)', ext: 'docx' },
  { id: 'calculations_xlsx', label: 'Calculation Workbook', ext: 'xlsx' },
  { id: 'funds_flow_pdf', label: 'Funds Flow Diagram (PDF)', ext: 'pdf' },
])

export const csSections = ['overview', 'apportionments', 'mortgage', 'statement', 'what-if', 'preview', 'export', 'history'] as const
export type CsSection = (typeof csSections)[number]
export const csSectionLabels: Record<CsSection, string> = {
  overview: 'Overview', apportionments: 'Apportionments', mortgage: 'Mortgage', statement: 'Statement',
  'what-if': 'What-If', preview: 'Preview', export: 'Export', history: 'History',
}

export function currentYearPeriod(now = new Date()): [string, string] {
  const y = now.getUTCFullYear()
  return [`${y}-01-01`, `${y}-12-31`]
}

export function newLine(entry: CatalogEntry, completionDate: string | null, now = new Date()): ApportionmentLine {
  const [start, end] = currentYearPeriod(now)
  return {
    id: uuid(), catalog_key: entry.key, description: entry.label, annual_amount: null, period_amount: null,
    billing_cycle: entry.cycle, period_start: start, period_end: end, completion_date: completionDate, paid_by: 'vendor',
    arrears: 0, advance_payment: 0, retention: 0, adjustment_direction: null, includes_vat: true, is_estimate: false,
    enabled: true, calculation: null,
  }
}

export function newMortgage(): MortgageRedemption {
  return {
    id: uuid(), lender: '', account_number: null, redemption_figure: 0, redemption_date: null, daily_interest_rate: null,
    interest_rate_type: 'euro_per_day', confirmed: false, calculation: null,
  }
}

export function defaultChecklist(): ChecklistItem[] {
  const item = (key: string, label: string, required = true): ChecklistItem => ({ key, label, status: 'pending', required, notes: null })
  return [
    item('completion_date', 'Completion date set'), item('purchase_price', 'Purchase price set'),
    item('apportionments', 'Apportionments reviewed or marked N/A'), item('stamp_duty', 'Stamp duty figure present'),
    item('mortgage', 'Mortgage redemption confirmed (if applicable)', false), item('legal_fees', 'Legal fees entered'),
  ]
}

/** The document used only when the back end answers none. */
export function newDocument(matterId: string, now = new Date()): CsDetail {
  const stamp = now.toISOString()
  return {
    schema_version: 1, matter_id: matterId, mode: 'quick',
    meta: { completion_date: null, property_address: null, currency: 'EUR', rules_version: RULES_VERSION, vendor_liable_notice: VENDOR_LIABLE_NOTICE, simple_view: false },
    parties: { purchaser: null, vendor: null, vendor_solicitor: null },
    purchase: { price: 0, deposit_paid: 0, deposit_holder: null },
    apportionments: outgoingCatalogue.filter((e) => e.quickDefault).map((e) => newLine(e, null, now)),
    mortgages: [], stamp_duty: { amount: null, source: null, manual_override: false, notes: null, execution_date: null }, fees: { legal_fee: 0, vat_rate: 23, disbursements: [] },
    statement: null, checklist: defaultChecklist(), what_if: [], created_at: stamp, updated_at: stamp,
  }
}

export function newScenario(index: number, completionDate: string | null): WhatIfScenarioInput {
  return { id: uuid(), label: index === 0 ? 'Alternate completion' : `Scenario ${index + 1}`, completion_date: completionDate ?? '' }
}

/** Text and date fields: an emptied field is null. */
export const textOrNull = (v: string): string | null => (v === '' ? null : v)
/** A required amount: empty or unreadable is 0. */
export function requiredAmount(v: string): number {
  const n = Number.parseFloat(v)
  return Number.isFinite(n) ? n : 0
}
/** An optional amount: empty is null, unreadable too. */
export function optionalAmount(v: string): number | null {
  if (v.trim() === '') return null
  const n = Number.parseFloat(v)
  return Number.isFinite(n) ? n : null
}
/** What a money field shows: price-like fields show nothing for 0. */
export function amountShown(v: number | null | undefined, blankWhenZero = false): string {
  if (v === null || v === undefined) return ''
  if (blankWhenZero && v === 0) return ''
  return String(v)
}

export const euroText = (v: number | null | undefined) => formatEuro(v ?? 0)
/** A credit line's amount: "−" (U+2212) before the amount. */
export const creditText = (v: number) => `\u2212${euroText(v)}`

/**
 * The VAT on the legal fee as the statement charges it: the fee is taken to
 * the cent first, then the VAT on that, so a fee typed with more decimals
 * (1000.022) shows the VAT the document prints (€230.00), not €230.01.
 */
export function vatOnFee(fees: Pick<CsFees, 'legal_fee' | 'vat_rate'>): number {
  const fee = centsOfEuros(fees.legal_fee) / 100
  return centsOfEuros((fee * fees.vat_rate) / 100) / 100
}

/**
 * The disbursements as the statement totals them: each outlay taken to the
 * cent first and the cents summed, so two typed as 10.004 show €20.00, the
 * total printed under the two €10.00 lines, not €20.01.
 */
export function disbursementsTotal(fees: Pick<CsFees, 'disbursements'>): number {
  return fees.disbursements.reduce((cents, x) => cents + centsOfEuros(x.amount), 0) / 100
}

/** The what-if difference, "+" for 0 or more. */
export function deltaText(delta: number): string {
  return delta >= 0 ? `+${euroText(delta)}` : euroText(delta)
}

/** The values the statement is calculated from; a change of them restarts the recalculation. */
export function calculationInputs(d: CsDetail): string {
  return JSON.stringify([
    d.meta.completion_date, d.purchase.price, d.purchase.deposit_paid,
    d.apportionments.map((l) => ({ ...l, calculation: null })),
    d.mortgages.map((m) => ({ ...m, calculation: null })),
    d.stamp_duty, d.fees,
  ])
}

/**
 * The document as the screens show it: what the user typed, with the
 * calculated members (each line's and mortgage's calculation, the statement)
 * of a calculation made from exactly those figures. A calculation of other
 * figures (an older one, while a newer is asked) is not applied, and nothing
 * typed is ever taken from it.
 */
export function withCalculation(d: CsDetail, calculated: CsDetail | null | undefined): CsDetail {
  if (!calculated || calculated.matter_id !== d.matter_id || calculationInputs(calculated) !== calculationInputs(d)) return d
  return {
    ...d,
    statement: calculated.statement,
    apportionments: d.apportionments.map((l, k) => ({ ...l, calculation: calculated.apportionments[k]?.calculation ?? null })),
    mortgages: d.mortgages.map((m, k) => ({ ...m, calculation: calculated.mortgages[k]?.calculation ?? null })),
  }
}

/** How a read went, as a query tells it. */
interface ReadOutcome { isError: boolean; error: unknown }

/**
 * What the tabs say of a checklist or warnings read that failed. The
 * calculation carries the warnings too, so a failed read of the stored ones
 * matters only while no calculation has answered them.
 */
/** One answer that carries warnings, with the time it arrived (0 while it has not). */
export interface WarningsAnswer<T> { data: T | undefined; dataUpdatedAt: number }

/** The warnings shown are those of whichever answer came last, the calculation's
 *  or the stored list's: a list read after a save is no less current than a
 *  calculation made before it. */
export function latestWarnings<T>(calculated: WarningsAnswer<T>, stored: WarningsAnswer<T>): T | null {
  if (calculated.data === undefined) return stored.data ?? null
  if (stored.data === undefined) return calculated.data
  return stored.dataUpdatedAt > calculated.dataUpdatedAt ? stored.data : calculated.data
}

export function readProblems(checklist: ReadOutcome, warnings: ReadOutcome, calculatedWarnings: boolean): { checklist: string | null; warnings: string | null } {
  const reason = (r: ReadOutcome) => errorText(r.error, 'no reason was given')
  return {
    checklist: checklist.isError ? `The checklist could not be checked: ${reason(checklist)}` : null,
    warnings: warnings.isError && !calculatedWarnings ? `The warnings could not be read: ${reason(warnings)}` : null,
  }
}
