// The billing assistant's commands, each declared once with the argument
// keys the back end registers. Money is integer cents throughout.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'
import type * as records from '../../api/generated/records'
import type { CommandInput } from '../../api/recordInput'

export type NarrativeMode = records.NarrativeMode
export type InvoiceType = records.InvoiceType
export type InvoiceStatus = records.InvoiceStatus
export type StaffRole = records.StaffRole

export type TimeEntry = records.TimeEntry
/** An entry as its save reads it (a new one leaves out what it has not got). */
export type TimeEntryInput = CommandInput<TimeEntry>

export type Disbursement = records.Disbursement
export type DisbursementInput = CommandInput<Disbursement>

export type MatterBillingConfig = records.MatterBillingConfig
export type BillingModel = records.BillingModel

export type Invoice = records.Invoice

export type WipSummary = records.BillingWipSummary

export type TrbMatterDetail = records.TrbMatterDetail

export type TrbSettings = records.TrbSettings

export type StaffMember = records.StaffMember
export type StaffMemberInput = CommandInput<StaffMember>

export type RateType = records.RateType

export type RateRule = records.RateRule
// The milestones, and their stored text, read as none when left out.
export type RateRuleInput = CommandInput<RateRule, 'staged_milestones' | 'staged_milestones_json'>

export type ActiveTimer = records.ActiveTimer
export type StartTimerInput = records.StartTimerInput
export type StopTimerInput = records.StopTimerInput
export type NarrativePreview = records.NarrativePreview

export type FixedFeeTemplate = records.FixedFeeTemplate

export type InvoiceDraftInput = records.InvoiceDraftInput

export type BillingDashboardStats = records.TrbDashboardStats

export type ExportResult = records.ExportResult

export type TimeReport = records.TimeReport

export type BillingReport = records.BillingReport

export type ProfitabilityReport = records.ProfitabilityReport

export type TrbTemplate = records.TrbTemplate

export type InvoiceArchiveHit = records.InvoiceArchiveHit
export type TrbAuditEntry = records.TrbAuditEntry
export type ArchiveFilter = CommandInput<records.BillingArchiveFilter>

const c = {
  getSettings: command('trb_get_settings'),
  saveSettings: command('trb_save_settings', ['settings']),
  getDefaultExportsPath: command('trb_get_default_exports_path'),
  getDetail: command('trb_get_detail', ['matterId']),
  saveDetail: command('trb_save_detail', ['detail']),
  listFixedFeeTemplates: command('trb_list_fixed_fee_templates'),
  saveMatterBilling: command('trb_save_matter_billing', ['billing']),
  applyFixedFeeTemplate: command('trb_apply_fixed_fee_template', ['matterId', 'templateKey']),
  listStaff: command('trb_list_staff'),
  saveStaff: command('trb_save_staff', ['staff']),
  deleteStaff: command('trb_delete_staff', ['id']),
  listRateRules: command('trb_list_rate_rules'),
  saveRateRule: command('trb_save_rate_rule', ['rule']),
  deleteRateRule: command('trb_delete_rate_rule', ['id']),
  listTimeEntries: command('trb_list_time_entries', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  saveTimeEntry: command('trb_save_time_entry', ['entry', 'actorProfileId']),
  deleteTimeEntry: command('trb_delete_time_entry', ['id', 'actorProfileId']),
  getActiveTimer: command('trb_get_active_timer', ['profileId']),
  startTimer: command('trb_start_timer', ['input']),
  stopTimer: command('trb_stop_timer', ['input']),
  listDisbursements: command('trb_list_disbursements', ['matterId']),
  saveDisbursement: command('trb_save_disbursement', ['disbursement', 'actorProfileId']),
  deleteDisbursement: command('trb_delete_disbursement', ['id', 'actorProfileId']),
  listInvoices: command('trb_list_invoices', ['matterId']),
  getInvoice: command('trb_get_invoice', ['invoiceId']),
  generateInvoice: command('trb_generate_invoice', ['input']),
  generateInvoices: command('trb_generate_invoices', ['inputs']),
  saveInvoice: command('trb_save_invoice', ['invoice', 'actorProfileId']),
  deleteInvoice: command('trb_delete_invoice', ['id', 'actorProfileId']),
  previewNarrative: command('trb_preview_narrative', ['matterId', 'narrativeMode', 'timeEntryIds', 'disbursementIds']),
  listWip: command('trb_list_wip', ['viewerProfileId', 'viewerIsMaster']),
  getMatterWip: command('trb_get_matter_wip', ['matterId']),
  getDashboardStats: command('trb_get_dashboard_stats', ['viewerProfileId', 'viewerIsMaster']),
  searchArchive: command('trb_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listTemplates: command('trb_list_templates', ['profileId']),
  getTemplate: command('trb_get_template', ['templateId']),
  saveTemplate: command('trb_save_template', ['template']),
  toggleFavourite: command('trb_toggle_favourite', ['profileId', 'templateId']),
  timeReport: command('trb_get_time_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  billingReport: command('trb_get_billing_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  profitabilityReport: command('trb_get_profitability_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  listAuditLog: command('trb_list_audit_log', ['matterId']),
  exportInvoice: command('trb_export_invoice', ['invoiceId', 'format', 'outputPath']),
  exportBundle: command('trb_export_bundle', ['matterId']),
  loadSampleData: command('trb_load_sample_data', ['matterId']),
}

export const trbApi = {
  getSettings: () => c.getSettings<TrbSettings>(noArgs),
  saveSettings: (settings: TrbSettings) => c.saveSettings<TrbSettings>({ settings }),
  getDefaultExportsPath: () => c.getDefaultExportsPath<string>(noArgs),
  getDetail: (matterId: string) => c.getDetail<TrbMatterDetail>({ matterId }),
  saveDetail: (detail: TrbMatterDetail) => c.saveDetail<TrbMatterDetail>({ detail }),
  listFixedFeeTemplates: () => c.listFixedFeeTemplates<FixedFeeTemplate[]>(noArgs),
  saveMatterBilling: (billing: MatterBillingConfig) => c.saveMatterBilling<MatterBillingConfig>({ billing }),
  applyFixedFeeTemplate: (matterId: string, templateKey: string) => c.applyFixedFeeTemplate<MatterBillingConfig>({ matterId, templateKey }),
  listStaff: () => c.listStaff<StaffMember[]>(noArgs),
  saveStaff: (staff: StaffMemberInput) => c.saveStaff<StaffMember>({ staff }),
  deleteStaff: (id: string) => c.deleteStaff<null>({ id }),
  listRateRules: () => c.listRateRules<RateRule[]>(noArgs),
  saveRateRule: (rule: RateRuleInput) => c.saveRateRule<RateRule>({ rule }),
  deleteRateRule: (id: string) => c.deleteRateRule<null>({ id }),
  // The workspace reads a matter's entries, disbursements and invoices with its detail; these serve a caller that wants one list.
  listTimeEntries: (filter: Partial<records.TimeEntryFilter>, viewer: Viewer) => c.listTimeEntries<TimeEntry[]>({ filter, ...viewer }),
  saveTimeEntry: (entry: TimeEntryInput, actorProfileId: string | null) => c.saveTimeEntry<TimeEntry>({ entry, actorProfileId }),
  deleteTimeEntry: (id: string, actorProfileId: string | null) => c.deleteTimeEntry<null>({ id, actorProfileId }),
  getActiveTimer: (profileId: string) => c.getActiveTimer<ActiveTimer | null>({ profileId }),
  startTimer: (input: StartTimerInput) => c.startTimer<ActiveTimer>({ input }),
  stopTimer: (input: StopTimerInput) => c.stopTimer<TimeEntry>({ input }),
  listDisbursements: (matterId: string) => c.listDisbursements<Disbursement[]>({ matterId }),
  saveDisbursement: (disbursement: DisbursementInput, actorProfileId: string | null) => c.saveDisbursement<Disbursement>({ disbursement, actorProfileId }),
  deleteDisbursement: (id: string, actorProfileId: string | null) => c.deleteDisbursement<null>({ id, actorProfileId }),
  listInvoices: (matterId: string) => c.listInvoices<Invoice[]>({ matterId }),
  getInvoice: (invoiceId: string) => c.getInvoice<Invoice>({ invoiceId }),
  generateInvoice: (input: InvoiceDraftInput) => c.generateInvoice<Invoice>({ input }),
  // An invoice run: one invoice per input, numbered in the order given.
  generateInvoices: (inputs: InvoiceDraftInput[]) => c.generateInvoices<Invoice[]>({ inputs }),
  saveInvoice: (invoice: Invoice, actorProfileId: string | null) => c.saveInvoice<Invoice>({ invoice, actorProfileId }),
  deleteInvoice: (id: string, actorProfileId: string | null) => c.deleteInvoice<null>({ id, actorProfileId }),
  previewNarrative: (matterId: string, narrativeMode: NarrativeMode, timeEntryIds: string[], disbursementIds: string[]) =>
    c.previewNarrative<NarrativePreview>({ matterId, narrativeMode, timeEntryIds, disbursementIds }),
  listWip: (viewer: Viewer) => c.listWip<WipSummary[]>(viewer),
  getMatterWip: (matterId: string) => c.getMatterWip<WipSummary>({ matterId }),
  getDashboardStats: (viewer: Viewer) => c.getDashboardStats<BillingDashboardStats>(viewer),
  // The archive box searches by its text alone: the filter names only the
  // search, null while the box is empty.
  searchArchive: (search: string | null, viewer: Viewer) =>
    c.searchArchive<InvoiceArchiveHit[]>({ filter: { search: search || null } satisfies ArchiveFilter, ...viewer }),
  listTemplates: (profileId: string | null) => c.listTemplates<TrbTemplate[]>({ profileId }),
  getTemplate: (templateId: string) => c.getTemplate<TrbTemplate>({ templateId }),
  saveTemplate: (template: TrbTemplate) => c.saveTemplate<TrbTemplate>({ template }),
  toggleFavourite: (profileId: string, templateId: string) => c.toggleFavourite<boolean>({ profileId, templateId }),
  getTimeReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.timeReport<TimeReport>({ periodFrom, periodTo, ...viewer }),
  getBillingReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.billingReport<BillingReport>({ periodFrom, periodTo, ...viewer }),
  getProfitabilityReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.profitabilityReport<ProfitabilityReport>({ periodFrom, periodTo, ...viewer }),
  // The tool's audit trail of one matter, newest first.
  listAuditLog: (matterId: string) => c.listAuditLog<TrbAuditEntry[]>({ matterId }),
  exportInvoice: (invoiceId: string, format: 'pdf' | 'docx' | 'xlsx') => c.exportInvoice<ExportResult>({ invoiceId, format, outputPath: null }),
  exportBundle: (matterId: string) => c.exportBundle<ExportResult>({ matterId }),
  loadSampleData: (matterId: string) => c.loadSampleData<TrbMatterDetail>({ matterId }),
}

/** The home page's figure. */
export function trbDashboardStats(viewer: Viewer): Promise<BillingDashboardStats> {
  return trbApi.getDashboardStats(viewer)
}
