// The closing statement tool's commands (`cs_*`), one wrapper each. The
// records keep the back end's snake_case member names; money is euro as a
// plain number.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type CsMode = records.CsMode
export type PaidBy = records.PaidBy
export type BillingCycle = records.BillingCycle
export type AdjustmentDirection = records.AdjustmentDirection
export type InterestRateType = records.InterestRateType
export type StatementLineKind = records.StatementLineKind
export type ChecklistStatus = records.ChecklistStatus
export type StampDutySource = records.StampDutySource
export type CsWarningSeverity = records.CsWarningSeverity

export type CsMeta = records.CsMeta
export type CsParties = records.CsParties
export interface CsPurchase { price: number; deposit_paid: number; deposit_holder?: string | null }
export type DisbursementLine = records.DisbursementLine
export type CsFees = records.CsFees
export interface StampDutyRef {
  amount?: number | null
  source?: StampDutySource | null
  manual_override: boolean
  notes?: string | null
  execution_date?: string | null
}
export type ApportionmentBand = records.ApportionmentBand
export type ApportionmentCalculation = records.ApportionmentCalculation
export type ApportionmentLine = records.ClosingApportionmentLine
export type MortgageCalculation = records.MortgageCalculation
export interface MortgageRedemption {
  id: string
  lender: string
  account_number?: string | null
  redemption_figure: number
  redemption_date?: string | null
  daily_interest_rate?: number | null
  interest_rate_type: InterestRateType
  confirmed: boolean
  calculation?: MortgageCalculation | null
}
export type StatementLine = records.StatementLine
export type StatementSnapshot = records.StatementSnapshot
export type ChecklistItem = records.ClosingChecklistItem
export interface WhatIfScenario { id: string; label: string; completion_date: string; snapshot?: StatementSnapshot | null }
export interface CsDetail {
  schema_version: number
  matter_id: string
  mode: CsMode
  meta: CsMeta
  parties: CsParties
  purchase: CsPurchase
  apportionments: ApportionmentLine[]
  mortgages: MortgageRedemption[]
  stamp_duty: StampDutyRef
  fees: CsFees
  statement: StatementSnapshot | null
  checklist: ChecklistItem[]
  what_if: WhatIfScenario[]
  created_at: string
  updated_at: string
}
export type CsWarning = records.CsWarning
export type ChecklistEvaluation = records.ChecklistEvaluation
export interface CsCalculationResult { detail: CsDetail; warnings: CsWarning[] }
export type CsPreview = records.CsPreview
export interface WhatIfResult { scenarios: WhatIfScenario[]; baseline_balance: number }
export type MatterContextImport = records.ClosingMatterContextImport
export type CsVersion = records.CsVersion
export type CsSettings = records.CsSettings
export type CsExportResult = records.CsExportResult

const commands = {
  getDetail: command('cs_get_detail', ['matterId']),
  saveDetail: command('cs_save_detail', ['detail']),
  loadSampleData: command('cs_load_sample_data', ['matterId']),
  getMatterContext: command('cs_get_matter_context', ['matterId']),
  applyContext: command('cs_apply_context', ['matterId', 'import']),
  calculate: command('cs_calculate', ['detail']),
  whatIf: command('cs_what_if', ['detail', 'scenarios']),
  evaluateChecklist: command('cs_evaluate_checklist', ['matterId']),
  listWarnings: command('cs_list_warnings', ['matterId']),
  getPreviewHtml: command('cs_get_preview_html', ['matterId']),
  exportDocument: command('cs_export_document', ['matterId', 'exportType']),
  exportZip: command('cs_export_zip', ['matterId']),
  listVersions: command('cs_list_versions', ['matterId']),
  saveVersion: command('cs_save_version', ['matterId', 'label']),
  restoreVersion: command('cs_restore_version', ['versionId']),
  getSettings: command('cs_get_settings'),
  saveSettings: command('cs_save_settings', ['settings']),
  getDefaultExportsPath: command('cs_get_default_exports_path'),
}

export function getDetail(matterId: string): Promise<CsDetail> { return commands.getDetail({ matterId }) }
export function saveDetail(detail: CsDetail): Promise<CsDetail> { return commands.saveDetail({ detail }) }
export function loadSampleData(matterId: string): Promise<CsDetail> { return commands.loadSampleData({ matterId }) }
export function getMatterContext(matterId: string): Promise<MatterContextImport[]> { return commands.getMatterContext({ matterId }) }
export function applyContext(matterId: string, candidate: MatterContextImport): Promise<CsDetail> {
  return commands.applyContext({ matterId, import: candidate })
}
export function calculate(detail: CsDetail): Promise<CsCalculationResult> { return commands.calculate({ detail }) }
export function whatIf(detail: CsDetail, scenarios: WhatIfScenario[]): Promise<WhatIfResult> { return commands.whatIf({ detail, scenarios }) }
export function evaluateChecklist(matterId: string): Promise<ChecklistEvaluation> { return commands.evaluateChecklist({ matterId }) }
export function listWarnings(matterId: string): Promise<CsWarning[]> { return commands.listWarnings({ matterId }) }
export function getPreviewHtml(matterId: string): Promise<CsPreview> { return commands.getPreviewHtml({ matterId }) }
/** Written into the matter's export folder; the answer names the file. */
export function exportDocument(matterId: string, exportType: string): Promise<CsExportResult> { return commands.exportDocument({ matterId, exportType }) }
export function exportZip(matterId: string): Promise<CsExportResult> { return commands.exportZip({ matterId }) }
export function listVersions(matterId: string): Promise<CsVersion[]> { return commands.listVersions({ matterId }) }
export function saveVersion(matterId: string, label: string): Promise<CsVersion> { return commands.saveVersion({ matterId, label }) }
export function restoreVersion(versionId: string): Promise<CsDetail> { return commands.restoreVersion({ versionId }) }
export function getSettings(): Promise<CsSettings> { return commands.getSettings(noArgs) }
export function saveSettings(settings: CsSettings): Promise<CsSettings> { return commands.saveSettings({ settings }) }
export function getDefaultExportsPath(): Promise<string> { return commands.getDefaultExportsPath(noArgs) }
