// The closing statement tool's commands (`cs_*`), one wrapper each. The
// records keep the back end's snake_case member names; money is euro as a
// plain number.
import { command, noArgs } from '../../api/command'

export type CsMode = 'quick' | 'full'
export type PaidBy = 'vendor' | 'purchaser'
export type BillingCycle = 'annual' | 'quarterly' | 'monthly' | 'weekly' | 'custom_days'
export type AdjustmentDirection = 'buyer_owes_seller' | 'seller_owes_buyer'
export type InterestRateType = 'euro_per_day' | 'percent_annual'
export type StatementLineKind =
  | 'purchase_price' | 'deposit' | 'apportionment_credit' | 'apportionment_debit' | 'mortgage_redemption'
  | 'stamp_duty' | 'legal_fees' | 'vat' | 'disbursement' | 'subtotal' | 'balance_due'
export type ChecklistStatus = 'pending' | 'complete' | 'na' | 'overridden'
export type StampDutySource = 'stamp_duty' | 'manual'
export type CsWarningSeverity = 'info' | 'amber' | 'red'

export interface CsMeta {
  completion_date: string | null
  property_address: string | null
  currency: string
  rules_version: string
  vendor_liable_notice: string
  simple_view: boolean
}
export interface CsParties { purchaser: string | null; vendor: string | null; vendor_solicitor: string | null }
export interface CsPurchase { price: number; deposit_paid: number; deposit_holder?: string | null }
export interface DisbursementLine { id: string; description: string; amount: number }
export interface CsFees { legal_fee: number; vat_rate: number; disbursements: DisbursementLine[] }
export interface StampDutyRef {
  amount?: number | null
  source?: StampDutySource | null
  manual_override: boolean
  notes?: string | null
  execution_date?: string | null
}
export interface ApportionmentBand { label: string; days: number; amount: number }
export interface ApportionmentCalculation {
  total_days: number
  vendor_days: number
  purchaser_days: number
  daily_rate: number
  vendor_share: number
  purchaser_share: number
  bands: ApportionmentBand[]
  net_adjustment: number
  direction: AdjustmentDirection
}
export interface ApportionmentLine {
  id: string
  catalog_key: string
  description: string
  annual_amount: number | null
  period_amount: number | null
  billing_cycle: BillingCycle
  period_start: string | null
  period_end: string | null
  completion_date: string | null
  paid_by: PaidBy
  arrears: number
  advance_payment: number
  retention: number
  adjustment_direction: AdjustmentDirection | null
  includes_vat: boolean
  is_estimate: boolean
  enabled: boolean
  calculation: ApportionmentCalculation | null
}
export interface MortgageCalculation { days_to_completion: number; accrued_interest: number; total_redemption: number }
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
export interface StatementLine { kind: StatementLineKind; label: string; amount: number; is_credit: boolean; reference: string | null }
export interface StatementSnapshot {
  lines: StatementLine[]
  purchase_price: number
  deposit_paid: number
  apportionments_buyer_owes: number
  apportionments_seller_owes: number
  mortgage_total: number
  stamp_duty: number
  legal_fees: number
  vat: number
  disbursements_total: number
  balance_due: number
  rules_version: string
  completion_date: string | null
  vendor_liable_notice: string
}
export interface ChecklistItem { key: string; label: string; status: ChecklistStatus; required: boolean; notes: string | null }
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
export interface CsWarning { severity: CsWarningSeverity; code: string; message: string; plain_language: string; line_id: string | null }
export interface ChecklistEvaluation { items: ChecklistItem[]; blockers: string[]; can_export: boolean }
export interface CsCalculationResult { detail: CsDetail; warnings: CsWarning[] }
export interface CsPreview { html: string; evaluation: ChecklistEvaluation; warnings: CsWarning[] }
export interface WhatIfResult { scenarios: WhatIfScenario[]; baseline_balance: number }
export interface MatterContextImport {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  purchase_price: number | null
  deposit_paid: number | null
  purchaser: string | null
  vendor: string | null
  vendor_solicitor: string | null
  lender: string | null
  completion_date: string | null
  stamp_duty_amount: number | null
  stamp_duty_execution_date: string | null
}
export interface CsVersion { id: string; matter_id: string; label: string; snapshot_json: string; created_at: string }
export interface CsSettings {
  default_legal_fee: number | null
  default_vat_rate: number
  disbursements_template: DisbursementLine[]
  export_folder_path: string | null
  cover_note_template: string
  disclaimer_text: string
  updated_at: string
}
export interface CsExportResult { path: string; files: string[] }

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
