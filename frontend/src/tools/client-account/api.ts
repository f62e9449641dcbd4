// The client account's commands (`ca_*`) that the back end answers today: one
// wrapper per command, each declared with its argument keys in the back end's
// order, and the records they carry. Money is integer cents; amounts are
// magnitudes and `direction` says which way the money moves.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'

export type CaMode = 'quick' | 'full'
export type AccountType = 'client' | 'office' | 'designated'
export type TransactionType = 'receipt' | 'payment' | 'transfer_in' | 'transfer_out' | 'fee_draw' | 'disbursement' | 'adjustment' | 'interest'
export type TransactionCategory =
  | 'client_money'
  | 'office_money'
  | 'disbursement'
  | 'professional_fee'
  | 'vat'
  | 'stamp_duty'
  | 'search_fee'
  | 'registration'
  | 'other'
export type TransactionDirection = 'credit' | 'debit'
export type TransactionStatus = 'pending' | 'cleared' | 'reconciled' | 'void'
export type SourceType = 'manual' | 'import' | 'suggested' | 'auto_synced'
export type FlagSeverity = 'info' | 'amber' | 'red'
export type TrafficLight = 'green' | 'amber' | 'red'

export interface Transaction {
  id: string
  matter_id: string | null
  bank_account_id: string
  transaction_date: string
  value_date: string | null
  transaction_type: TransactionType
  category: TransactionCategory
  direction: TransactionDirection
  amount_cents: number
  vat_amount_cents: number
  net_amount_cents: number
  description: string
  reference: string | null
  payee_payer: string | null
  status: TransactionStatus
  source_type: SourceType
  source_tool: string
  source_ref: string | null
  source_key: string | null
  reconciliation_id: string | null
  bank_statement_line_id: string | null
  matched_transaction_id: string | null
  assigned_profile_id: string | null
  notes: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface BankAccount {
  id: string
  name: string
  account_type: AccountType
  bank_name: string | null
  sort_code: string | null
  account_number: string | null
  iban: string | null
  currency: string
  is_active: boolean
  is_default_client_account: boolean
  opening_balance_cents: number
  opening_balance_date: string | null
  notes: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface CaMeta {
  mode: CaMode
  default_bank_account_id: string | null
  notes: string | null
  catalog_version: string
  last_synced_at: string | null
}

export interface ComplianceFlag {
  id: string
  matter_id: string | null
  flag_type: string
  severity: FlagSeverity
  title: string
  description: string
  suggested_action: string
  status: string
  detected_at: string
  resolved_at: string | null
  resolved_by_profile_id: string | null
  created_at: string
  updated_at: string
}

export interface CaMatterDetail {
  schema_version: number
  matter_id: string
  meta: CaMeta
  transactions: Transaction[]
  balance_cents: number
  traffic_light: TrafficLight
  compliance_flags: ComplianceFlag[]
  created_at: string
  updated_at: string
}

export interface CaSettings {
  default_mode: CaMode
  restrict_accounts_by_profile: boolean
  auto_attach_to_new_matters: boolean
  default_vat_rate: number
  vat_registration_number: string | null
  interest_enabled: boolean
  interest_rate_annual: number
  reconciliation_tolerance_cents: number
  recon_overdue_days: number
  disclaimer_text: string
  default_exports_path: string | null
  permissions_json: string
  reconciliation_template: string
  ledger_template: string
  voucher_template: string
  year_end_template: string
  trust_summary_template: string
  updated_at: string
}

export interface AccountsFilter {
  matter_id: string | null
  bank_account_id: string | null
  status: TransactionStatus | null
  category: TransactionCategory | null
  date_from: string | null
  date_to: string | null
  search: string | null
  unallocated_only: boolean
}

export interface LedgerEntry {
  transaction: Transaction
  matter_id: string | null
  matter_title: string
  matter_reference: string | null
  profile_id: string | null
  client_name: string | null
  running_balance_cents: number
}

export interface AccountsStats {
  total_funds_cents: number
  matter_count: number
  negative_balance_count: number
  unallocated_cents: number
  open_flags: number
  red_flags: number
  open_reconciliations: number
}

export interface DashboardStats {
  accounts: AccountsStats
  aged_over_90_days_cents: number
  recon_overdue: boolean
  bank_account_flags: ComplianceFlag[]
}

export interface CaSuggestion {
  source_key: string
  source_tool: string
  title: string
  description: string
  amount_cents: number
  transaction_type: TransactionType
  category: TransactionCategory
  direction: TransactionDirection
  transaction_date: string | null
  reason: string
}

export interface CaSyncResult {
  matter_id: string
  suggested: number
  sources: string[]
}

export interface CaAuditEntry {
  id: string
  matter_id: string | null
  transaction_id: string | null
  action: string
  actor_profile_id: string | null
  details_json: string | null
  created_at: string
}

export interface CaVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

// Column positions from 0: one signed amount column, or separate debit
// (money out) and credit (money in) columns.
export interface CsvColumnMap {
  date_col: number | null
  description_col: number | null
  amount_col: number | null
  reference_col: number | null
  debit_col: number | null
  credit_col: number | null
}

export interface CsvPreview {
  headers: string[]
  rows: string[][]
  detected_columns: CsvColumnMap
}

export interface BankImport {
  id: string
  bank_account_id: string
  import_date: string
  file_name: string | null
  import_format: string
  period_start: string | null
  period_end: string | null
  status: 'parsed' | 'matched'
  row_count: number
  created_at: string
  updated_at: string
}

export interface MatchSuggestion {
  statement_line_id: string
  transaction_id: string
  confidence: number
  reason: string
}

export interface AutoReconcileResult {
  import_id: string
  suggestions: number
  applied: number
}

export interface OutstandingItem {
  kind: 'not_on_statement' | 'not_in_ledger'
  id: string
  date: string
  description: string
  amount_cents: number
  direction: TransactionDirection
}

export interface Reconciliation {
  id: string
  bank_account_id: string
  period_start: string
  period_end: string
  statement_balance_cents: number
  ledger_balance_cents: number
  difference_cents: number
  status: string
  outstanding_items_json: string
  completed_at: string | null
  completed_by_profile_id: string | null
  notes: string | null
  created_at: string
  updated_at: string
  adjusted_balance_cents: number
  overdrawn: boolean
}

export interface CaPreview {
  html: string
  stats: AccountsStats
}

export interface ExportResult {
  path: string
  files: string[]
}

// Each type names one file: the bare name is the document's first format.
export type CaExportType =
  | 'ledger'
  | 'ledger_pdf'
  | 'ledger_docx'
  | 'ledger_xlsx'
  | 'voucher'
  | 'voucher_pdf'
  | 'voucher_docx'
  | 'reconciliation_report'
  | 'reconciliation_report_pdf'
  | 'reconciliation_report_docx'
  | 'trust_summary'
  | 'trust_summary_pdf'
  | 'trust_summary_docx'
  | 'year_end'
  | 'year_end_xlsx'
  | 'law_society_report'
  | 'law_society_report_pdf'
  | 'law_society_report_xlsx'

const commands = {
  getDetail: command('ca_get_detail', ['matterId']),
  saveDetail: command('ca_save_detail', ['detail']),
  getSettings: command('ca_get_settings'),
  saveSettings: command('ca_save_settings', ['settings']),
  getDefaultExportsPath: command('ca_get_default_exports_path'),
  listBankAccounts: command('ca_list_bank_accounts'),
  saveBankAccount: command('ca_save_bank_account', ['account']),
  deleteBankAccount: command('ca_delete_bank_account', ['id']),
  createTransaction: command('ca_create_transaction', ['transaction', 'actorProfileId']),
  updateTransaction: command('ca_update_transaction', ['transaction', 'actorProfileId']),
  deleteTransaction: command('ca_delete_transaction', ['id', 'actorProfileId']),
  listLedger: command('ca_list_ledger', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  accountsStats: command('ca_get_accounts_stats', ['viewerProfileId', 'viewerIsMaster']),
  dashboardStats: command('ca_get_dashboard_stats', ['viewerProfileId', 'viewerIsMaster']),
  syncMatter: command('ca_sync_matter', ['matterId']),
  suggestForMatter: command('ca_suggest_for_matter', ['matterId']),
  acceptSuggestions: command('ca_accept_suggestions', ['matterId', 'sourceKeys']),
  listAuditLog: command('ca_list_audit_log', ['matterId']),
  listVersions: command('ca_list_versions', ['matterId']),
  saveVersion: command('ca_save_version', ['matterId', 'label']),
  loadSampleData: command('ca_load_sample_data', ['matterId']),
  previewCsvImport: command('ca_preview_csv_import', ['content']),
  parsePdfStatement: command('ca_parse_pdf_statement', ['content']),
  importCsv: command('ca_import_csv', ['bankAccountId', 'content', 'columnMap']),
  suggestMatches: command('ca_suggest_matches', ['importId']),
  autoReconcileImport: command('ca_auto_reconcile_import', ['importId', 'minConfidence']),
  startReconciliation: command('ca_start_reconciliation', ['bankAccountId', 'periodStart', 'periodEnd']),
  listReconciliations: command('ca_list_reconciliations'),
  completeReconciliation: command('ca_complete_reconciliation', ['reconciliationId']),
  getPreviewHtml: command('ca_get_preview_html', ['matterId']),
  exportDocument: command('ca_export_document', ['matterId', 'exportType', 'viewerProfileId', 'viewerIsMaster']),
  exportZip: command('ca_export_zip', ['matterId', 'viewerProfileId', 'viewerIsMaster']),
}

// A stored document may predate a field; every screen reads it completed.
export function completeDetail(d: CaMatterDetail): CaMatterDetail {
  return {
    ...d,
    meta: { ...d.meta, catalog_version: d.meta?.catalog_version || '2026.1', mode: d.meta?.mode ?? 'quick' },
    transactions: (d.transactions ?? []).map((t) => ({ ...t, matter_id: t.matter_id ?? null, description: t.description ?? '', source_tool: t.source_tool ?? 'manual', sort_order: t.sort_order ?? 0 })),
    compliance_flags: d.compliance_flags ?? [],
    balance_cents: d.balance_cents ?? 0,
    traffic_light: d.traffic_light ?? 'green',
  }
}

// The back end takes the acting and viewing profile from the signed-in
// session; the arguments are sent because the interface carries them.
export const caApi = Object.freeze({
  getDetail: (matterId: string) => commands.getDetail<CaMatterDetail>({ matterId }).then(completeDetail),
  saveDetail: (detail: CaMatterDetail) => commands.saveDetail<CaMatterDetail>({ detail }).then(completeDetail),
  getSettings: () => commands.getSettings<CaSettings>(noArgs),
  saveSettings: (settings: CaSettings) => commands.saveSettings<CaSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
  listBankAccounts: () => commands.listBankAccounts<BankAccount[]>(noArgs),
  saveBankAccount: (account: BankAccount) => commands.saveBankAccount<BankAccount>({ account }),
  deleteBankAccount: (id: string) => commands.deleteBankAccount<null>({ id }),
  createTransaction: (transaction: Transaction, actorProfileId: string | null) =>
    commands.createTransaction<Transaction>({ transaction, actorProfileId }),
  updateTransaction: (transaction: Transaction, actorProfileId: string | null) =>
    commands.updateTransaction<Transaction>({ transaction, actorProfileId }),
  deleteTransaction: (id: string, actorProfileId: string | null) => commands.deleteTransaction<null>({ id, actorProfileId }),
  listLedger: (filter: AccountsFilter, viewer: Viewer) => commands.listLedger<LedgerEntry[]>({ filter, ...viewer }),
  accountsStats: (viewer: Viewer) => commands.accountsStats<AccountsStats>({ ...viewer }),
  dashboardStats: (viewer: Viewer) => commands.dashboardStats<DashboardStats>({ ...viewer }),
  syncMatter: (matterId: string) => commands.syncMatter<CaSyncResult>({ matterId }),
  suggestForMatter: (matterId: string) => commands.suggestForMatter<CaSuggestion[]>({ matterId }),
  acceptSuggestions: (matterId: string, sourceKeys: string[]) =>
    commands.acceptSuggestions<Transaction[]>({ matterId, sourceKeys }),
  listAuditLog: (matterId: string) => commands.listAuditLog<CaAuditEntry[]>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<CaVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<CaVersion>({ matterId, label }),
  loadSampleData: (matterId: string) => commands.loadSampleData<CaMatterDetail>({ matterId }).then(completeDetail),
  previewCsvImport: (content: string) => commands.previewCsvImport<CsvPreview>({ content }),
  // `content` is the statement's page text, or a PDF as base64 (a data URL or bare).
  parsePdfStatement: (content: string) => commands.parsePdfStatement<CsvPreview>({ content }),
  importCsv: (bankAccountId: string, content: string, columnMap: CsvColumnMap) =>
    commands.importCsv<BankImport>({ bankAccountId, content, columnMap }),
  suggestMatches: (importId: string) => commands.suggestMatches<MatchSuggestion[]>({ importId }),
  autoReconcileImport: (importId: string, minConfidence: number | null = null) =>
    commands.autoReconcileImport<AutoReconcileResult>({ importId, minConfidence }),
  startReconciliation: (bankAccountId: string, periodStart: string, periodEnd: string) =>
    commands.startReconciliation<Reconciliation>({ bankAccountId, periodStart, periodEnd }),
  listReconciliations: () => commands.listReconciliations<Reconciliation[]>(noArgs),
  // Only a balanced draft is completed; the signed-in profile completes it.
  completeReconciliation: (reconciliationId: string) => commands.completeReconciliation<Reconciliation>({ reconciliationId }),
  getPreviewHtml: (matterId: string) => commands.getPreviewHtml<CaPreview>({ matterId }),
  exportDocument: (matterId: string, exportType: CaExportType, viewer: Viewer) =>
    commands.exportDocument<ExportResult>({ matterId, exportType, ...viewer }),
  exportZip: (matterId: string, viewer: Viewer) => commands.exportZip<ExportResult>({ matterId, ...viewer }),
})
