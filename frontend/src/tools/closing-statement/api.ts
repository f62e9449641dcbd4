// The closing statement tool's commands (`cs_*`), one wrapper each. The
// records keep the back end's snake_case member names; money is euro as a
// plain number.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'
import type { CommandInput } from '../../api/recordInput'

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
export type CsPurchase = records.CsPurchase
export type DisbursementLine = records.DisbursementLine
export type CsFees = records.CsFees
export type StampDutyRef = records.StampDutyRef
export type ApportionmentBand = records.ApportionmentBand
export type ApportionmentCalculation = records.ApportionmentCalculation
export type ApportionmentLine = records.ClosingApportionmentLine
export type MortgageCalculation = records.MortgageCalculation
export type MortgageRedemption = records.MortgageRedemption
export type StatementLine = records.StatementLine
export type StatementSnapshot = records.StatementSnapshot
export type ChecklistItem = records.ClosingChecklistItem
export type WhatIfScenario = records.WhatIfScenario
/** A scenario as a comparison is asked for: its figures come with the answer. */
export type WhatIfScenarioInput = CommandInput<records.WhatIfScenario>
export type CsDetail = records.CsDetail
export type CsWarning = records.CsWarning
export type ChecklistEvaluation = records.ChecklistEvaluation
export type CsCalculationResult = records.CsCalculationResult
export type CsPreview = records.CsPreview
export type WhatIfResult = records.WhatIfResult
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
export function whatIf(detail: CsDetail, scenarios: WhatIfScenarioInput[]): Promise<WhatIfResult> { return commands.whatIf({ detail, scenarios }) }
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
