// The client account's commands (`ca_*`) that the back end answers today: one
// wrapper per command, each declared with its argument keys in the back end's
// order, and the records they carry. Money is integer cents; amounts are
// magnitudes and `direction` says which way the money moves.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'
import type * as records from '../../api/generated/records'

export type CaMode = records.CaMode
export type AccountType = records.AccountType
export type TransactionType = records.TransactionType
export type TransactionCategory = records.TransactionCategory
export type TransactionDirection = records.TransactionDirection
export type TransactionStatus = records.TransactionStatus
export type SourceType = records.ClientAccountSourceType
export type FlagSeverity = records.FlagSeverity
export type TrafficLight = records.TrafficLight

export type Transaction = records.Transaction

export type BankAccount = records.BankAccount

export type CaMeta = records.CaMeta

export type ComplianceFlag = records.ComplianceFlag

export type CaMatterDetail = records.CaMatterDetail

export type CaSettings = records.CaSettings

export type AccountsFilter = records.AccountsFilter

export type LedgerEntry = records.LedgerEntry

export type AccountsStats = records.AccountsStats

export type DashboardStats = records.DashboardStats

export type CaSuggestion = records.CaSuggestion

export type CaSyncResult = records.CaSyncResult

export type CaAuditEntry = records.CaAuditEntry

export type CaVersion = records.CaVersion

// Column positions from 0: one signed amount column, or separate debit
// (money out) and credit (money in) columns.
export type CsvColumnMap = records.CsvColumnMap

export type CsvPreview = records.CsvPreview

export type BankImport = records.BankImport

export type MatchSuggestion = records.MatchSuggestion

export type AutoReconcileResult = records.AutoReconcileResult

export type OutstandingItem = records.OutstandingItem

export type Reconciliation = records.Reconciliation

export type CaPreview = records.CaPreview

export type ExportResult = records.ExportResult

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
  getLedgerEntry: command('ca_get_ledger_entry', ['transactionId']),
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
  matchStatementLine: command('ca_match_statement_line', ['statementLineId', 'transactionId']),
  startReconciliation: command('ca_start_reconciliation', ['bankAccountId', 'periodStart', 'periodEnd']),
  listReconciliations: command('ca_list_reconciliations'),
  completeReconciliation: command('ca_complete_reconciliation', ['reconciliationId']),
  getPreviewHtml: command('ca_get_preview_html', ['matterId']),
  exportDocument: command('ca_export_document', ['matterId', 'exportType', 'viewerProfileId', 'viewerIsMaster', 'bankAccountId']),
  exportZip: command('ca_export_zip', ['matterId', 'viewerProfileId', 'viewerIsMaster', 'bankAccountId']),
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
  /** One booked entry however old, or null when it is gone or not the signed-in viewer's to see. */
  getLedgerEntry: (transactionId: string) => commands.getLedgerEntry<Transaction | null>({ transactionId }),
  getAccountsStats: (viewer: Viewer) => commands.accountsStats<AccountsStats>({ ...viewer }),
  getDashboardStats: (viewer: Viewer) => commands.dashboardStats<DashboardStats>({ ...viewer }),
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
  // That line alone, to the entry proposed for it; refused when the proposal has changed since.
  matchStatementLine: (statementLineId: string, transactionId: string) =>
    commands.matchStatementLine<MatchSuggestion>({ statementLineId, transactionId }),
  startReconciliation: (bankAccountId: string, periodStart: string, periodEnd: string) =>
    commands.startReconciliation<Reconciliation>({ bankAccountId, periodStart, periodEnd }),
  listReconciliations: () => commands.listReconciliations<Reconciliation[]>(noArgs),
  // Only a balanced draft is completed; the signed-in profile completes it.
  completeReconciliation: (reconciliationId: string) => commands.completeReconciliation<Reconciliation>({ reconciliationId }),
  getPreviewHtml: (matterId: string) => commands.getPreviewHtml<CaPreview>({ matterId }),
  // `bankAccountId`: the account the reconciliation report is on; none takes
  // the firm's only account, and is refused when it has more than one.
  exportDocument: (matterId: string, exportType: CaExportType, viewer: Viewer, bankAccountId: string | null = null) =>
    commands.exportDocument<ExportResult>({ matterId, exportType, ...viewer, bankAccountId }),
  exportZip: (matterId: string, viewer: Viewer, bankAccountId: string | null = null) =>
    commands.exportZip<ExportResult>({ matterId, ...viewer, bankAccountId }),
})
