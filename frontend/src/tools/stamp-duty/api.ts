// The stamp duty tool's commands (`sd_*`), one wrapper each, with the
// records they exchange. Amounts are euros as plain numbers; rates per cent.
import { command, noArgs } from '../../api/command'

export type PropertyClass = 'residential' | 'non_residential' | 'mixed' | 'agricultural_land' | 'apartments'
export type ReliefCode =
  | 'consanguinity' | 'young_trained_farmer' | 'farm_consolidation' | 'farmland_lease'
  | 'spouse_transfer' | 'partition' | 'charitable' | 'first_time_buyer_vacant'
export type WarningSeverity = 'info' | 'amber' | 'red'

export interface ReliefAnswers {
  related_to_transferor?: boolean | null
  will_farm_six_years?: boolean | null
  under_35?: boolean | null
  has_agricultural_qualification?: boolean | null
  submitted_teagasc_plan?: boolean | null
  spouse_or_civil_partner?: boolean | null
  teagasc_certificate?: boolean | null
  sale_price?: number | null
  lease_years?: number | null
  charitable_body?: boolean | null
  is_first_time_buyer?: boolean | null
  property_vacant_12_months?: boolean | null
  will_renovate_and_occupy?: boolean | null
  deed_of_assurance?: boolean | null
  /** Consanguinity: the eldest transferor's age on the date of the transfer. */
  transferor_age?: number | null
  /** Partition: the equality money paid. */
  equality_money?: number | null
}

export interface CalculationInput {
  property_class: PropertyClass
  consideration: number
  market_value?: number | null
  is_gift: boolean
  residential_portion_pct?: number | null
  dwelling_count_this: number
  dwellings_12_month_total: number
  apartment_count: number
  reliefs: ReliefCode[]
  relief_answers: ReliefAnswers
  /** A new home whose price includes VAT: duty on the price without it (residential classes). */
  new_home?: boolean
}

export interface DutyBand {
  label: string
  from: number
  to: number | null
  rate_pct: number
  taxable_amount: number
  duty_amount: number
}

export interface ReliefAdjustment {
  relief_id: string
  description: string
  amount_saved: number
}

export interface CalculationWarning {
  severity: WarningSeverity
  code: string
  message: string
  plain_language: string
  revenue_ref: string | null
}

export interface CalculationResult {
  total_duty: number
  standard_duty: number
  effective_rate_pct: number
  bands: DutyBand[]
  relief_adjustments: ReliefAdjustment[]
  warnings: CalculationWarning[]
  filing_deadline: string | null
  payment_deadline: string | null
  rules_version: string
  taxable_base: number
  /** What the base is: "Consideration", "Market value (gift)", or a new home's price without VAT. */
  base_description: string
}

export interface Scenario {
  id: string
  name: string
  is_primary: boolean
  input: CalculationInput
  result: CalculationResult | null
}

export interface StampDutyMatterMeta {
  instrument_date: string | null
  execution_date: string | null
  reminder_enabled: boolean
  reminder_days_before: number
  notes: string | null
  simple_view: boolean
}

export interface Party {
  id: string
  role: string
  full_name: string
  pps_number: string | null
  address: string | null
  relationship: string | null
}

export interface PropertyInfo {
  id: string
  address: string
  county: string | null
  eircode: string | null
  folio_number: string | null
}

export interface StampDutyDetail {
  schema_version: number
  matter_id: string
  meta: StampDutyMatterMeta
  parties: Party[]
  properties: PropertyInfo[]
  scenarios: Scenario[]
  created_at: string
  updated_at: string
}

export interface StampDutyContextSource {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  consideration: number | null
  property_type: string | null
  buyers: string[]
  execution_date: string | null
}

export interface RateBand {
  label: string
  from: number
  to: number | null
  rate_pct: number
  applies_to: PropertyClass
}

export interface RateTable {
  version: string
  effective_from: string
  revenue_url: string
  maintenance_note: string
  residential_bands: RateBand[]
  apartment_note: string
  non_residential_rate_pct: number
  bulk_purchase_rate_pct: number
  bulk_threshold_dwellings: number
  filing_days_after_execution: number
  duty_rounding: string
  new_home_vat_rate_pct: number
  consanguinity_rate_pct: number
  consanguinity_transferor_age_limit: number
  farm_consolidation_rate_pct: number
  partition_note: string
  /** The reliefs that end: a deed executed after `last_deed_day` does not get one. */
  relief_periods: Array<{ relief: ReliefCode; last_deed_day: string }>
}

export interface StampDutySettings {
  bank_name: string
  account_name: string
  iban: string
  bic: string
  payment_reference_template: string
  updated_at: string
}

export interface ExportResult {
  path: string
  files: string[]
}

const commands = {
  getDetail: command('sd_get_detail', ['matterId']),
  saveDetail: command('sd_save_detail', ['detail']),
  loadSampleData: command('sd_load_sample_data', ['matterId']),
  calculate: command('sd_calculate', ['input', 'executionDate']),
  compareScenarios: command('sd_compare_scenarios', ['inputs', 'executionDate']),
  getMatterContext: command('sd_get_matter_context', ['matterId']),
  getSettings: command('sd_get_settings'),
  saveSettings: command('sd_save_settings', ['settings']),
  getDefaultExportsPath: command('sd_get_default_exports_path'),
  exportZip: command('sd_export_zip', ['matterId']),
  getRateTable: command('sd_get_rate_table'),
}

export function getDetail(matterId: string): Promise<StampDutyDetail> {
  return commands.getDetail({ matterId })
}
export function saveDetail(detail: StampDutyDetail): Promise<StampDutyDetail> {
  return commands.saveDetail({ detail })
}
export function loadSampleData(matterId: string): Promise<StampDutyDetail> {
  return commands.loadSampleData({ matterId })
}
export function getRateTable(): Promise<RateTable> {
  return commands.getRateTable(noArgs)
}
/** A free calculation; without an execution date the deadlines stay empty. */
export function calculate(input: CalculationInput, executionDate?: string | null): Promise<CalculationResult> {
  return commands.calculate({ input, executionDate: executionDate ?? null })
}
export function compareScenarios(inputs: CalculationInput[], executionDate?: string | null): Promise<CalculationResult[]> {
  return commands.compareScenarios({ inputs, executionDate: executionDate ?? null })
}
export function getMatterContext(matterId: string): Promise<StampDutyContextSource[]> {
  return commands.getMatterContext({ matterId })
}
export function getSettings(): Promise<StampDutySettings> {
  return commands.getSettings(noArgs)
}
export function saveSettings(settings: StampDutySettings): Promise<StampDutySettings> {
  return commands.saveSettings({ settings })
}
export function exportZip(matterId: string): Promise<ExportResult> {
  return commands.exportZip({ matterId })
}
export function getDefaultExportsPath(): Promise<string> {
  return commands.getDefaultExportsPath(noArgs)
}
