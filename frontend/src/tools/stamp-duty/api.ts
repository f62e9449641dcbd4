// The stamp duty tool's commands (`sd_*`), one wrapper each, with the
// records they exchange. Amounts are euros as plain numbers; rates per cent.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type PropertyClass = records.PropertyClass
export type ReliefCode = records.StampDutyReliefCode
export type WarningSeverity = records.StampDutyWarningSeverity

export type ReliefAnswers = records.StampDutyReliefAnswers

export type CalculationInput = records.CalculationInput

export type DutyBand = records.DutyBand

export type ReliefAdjustment = records.StampDutyReliefAdjustment

export type CalculationWarning = records.StampDutyCalculationWarning

export type CalculationResult = records.CalculationResult

export type Scenario = records.StampDutyScenario

export type StampDutyMatterMeta = records.StampDutyMatterMeta

export type Party = records.StampDutyParty

export type PropertyInfo = records.PropertyInfo

export type StampDutyDetail = records.StampDutyDetail

export type StampDutyContextSource = records.StampDutyContextSource

export type RateBand = records.RateBand

export type RateTable = records.RateTable

export type AidCeilingRow = records.AidCeilingRow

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
