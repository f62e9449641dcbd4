// The stamp duty tool's commands (`sd_*`), one wrapper each, with the
// records they exchange. Amounts are euros as plain numbers; rates per cent.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type PropertyClass = records.PropertyClass
export type ReliefCode = records.StampDutyReliefCode
export type WarningSeverity = records.StampDutyWarningSeverity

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

export type DutyBand = records.DutyBand

export type ReliefAdjustment = records.StampDutyReliefAdjustment

export type CalculationWarning = records.StampDutyCalculationWarning

export type CalculationResult = records.CalculationResult

export interface Scenario {
  id: string
  name: string
  is_primary: boolean
  input: CalculationInput
  result: CalculationResult | null
}

export type StampDutyMatterMeta = records.StampDutyMatterMeta

export type Party = records.StampDutyParty

export type PropertyInfo = records.PropertyInfo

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

export type StampDutyContextSource = records.StampDutyContextSource

export type RateBand = records.RateBand

export type RateTable = records.RateTable

export type StampDutySettings = records.StampDutySettings

export type ExportResult = records.ExportResult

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
