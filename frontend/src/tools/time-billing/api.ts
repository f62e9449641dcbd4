// The billing assistant's commands, each declared once with the argument
// keys the back end registers. Money is integer cents throughout.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'
import type * as records from '../../api/generated/records'

export type NarrativeMode = records.NarrativeMode
export type InvoiceType = records.InvoiceType
export type InvoiceStatus = records.InvoiceStatus
export type StaffRole = records.StaffRole

export interface TimeEntry {
  id: string
  matter_id: string
  staff_id: string
  entry_date: string
  started_at?: string | null
  ended_at?: string | null
  duration_minutes: number
  description: string
  category: string
  subcategory?: string | null
  billable: boolean
  billed: boolean
  invoice_id?: string | null
  hourly_rate_cents: number
  amount_cents: number
  source: 'manual' | 'timer' | 'auto_log' | 'import'
  source_tool_id?: string | null
  source_action?: string | null
  actor_profile_id?: string | null
  created_at: string
  updated_at: string
}

export interface Disbursement {
  id: string
  matter_id: string
  description: string
  amount_cents: number
  vat_applicable: boolean
  ca_transaction_id?: string | null
  supplier?: string | null
  receipt_ref?: string | null
  disbursement_date: string
  billed: boolean
  invoice_id?: string | null
  notes?: string | null
  created_at: string
  updated_at: string
}

export interface MatterBillingConfig {
  matter_id: string
  billing_model: string
  arrangement_json: string
  fixed_fee_cents?: number | null
  cap_cents?: number | null
  blended_rate_cents?: number | null
  vat_rate_override?: number | null
  narrative_mode: NarrativeMode
  notes?: string | null
  data_json: string
  created_at: string
  updated_at: string
}

export interface Invoice {
  id: string
  matter_id: string
  invoice_number: string
  invoice_type: InvoiceType
  status: InvoiceStatus
  billing_period_from: string | null
  billing_period_to: string | null
  net_fees_cents: number
  disbursements_cents: number
  vat_cents: number
  gross_cents: number
  narrative_mode: NarrativeMode
  narrative_text: string
  template_id: string | null
  output_docx_path: string | null
  output_pdf_path: string | null
  output_xlsx_path: string | null
  issued_at: string | null
  paid_at: string | null
  time_entry_ids: string[]
  disbursement_ids: string[]
  actor_profile_id: string | null
  created_at: string
  updated_at: string
}

export type WipSummary = records.BillingWipSummary

export interface TrbMatterDetail {
  schema_version: number
  matter_id: string
  meta: { notes: string | null; last_invoice_at: string | null; catalog_version: string }
  billing: MatterBillingConfig
  time_entries: TimeEntry[]
  disbursements: Disbursement[]
  invoices: Invoice[]
  wip: WipSummary
  created_at: string
  updated_at: string
}

export type TrbSettings = records.TrbSettings

export interface StaffMember {
  id: string
  display_name: string
  role: StaffRole
  profile_id: string | null
  default_hourly_rate_cents: number
  cost_rate_cents?: number | null
  is_active: boolean
  sort_order: number
  notes?: string | null
  created_at: string
  updated_at: string
}

export type RateType = records.RateType

export interface RateRule {
  id: string
  label: string
  staff_id: string | null
  matter_type: string | null
  rate_type: RateType
  hourly_rate_cents: number | null
  fixed_fee_cents?: number | null
  cap_cents?: number | null
  blended_rate_cents?: number | null
  staged_milestones: unknown[]
  effective_from?: string | null
  effective_to?: string | null
  is_active: boolean
  sort_order: number
  created_at: string
  updated_at: string
}

export type ActiveTimer = records.ActiveTimer

export type FixedFeeTemplate = records.FixedFeeTemplate

export type InvoiceDraftInput = records.InvoiceDraftInput

export interface BillingDashboardStats {
  total_wip_cents: number
  matters_over_threshold: number
  active_timers: number
  draft_invoices: number
  unbilled_hours: number
  recent_entries: TimeEntry[]
}

export type ExportResult = records.ExportResult

export type TimeReport = records.TimeReport

export type BillingReport = records.BillingReport

export type ProfitabilityReport = records.ProfitabilityReport

export type TrbTemplate = records.TrbTemplate

export interface InvoiceArchiveHit {
  invoice: Invoice
  matter_title: string
  matter_reference: string | null
  client_name: string | null
  profile_id: string | null
}

const c = {
  getSettings: command('trb_get_settings'),
  saveSettings: command('trb_save_settings', ['settings']),
  getDetail: command('trb_get_detail', ['matterId']),
  saveDetail: command('trb_save_detail', ['detail']),
  listFixedFeeTemplates: command('trb_list_fixed_fee_templates'),
  applyFixedFeeTemplate: command('trb_apply_fixed_fee_template', ['matterId', 'templateKey']),
  listStaff: command('trb_list_staff'),
  saveStaff: command('trb_save_staff', ['staff']),
  deleteStaff: command('trb_delete_staff', ['id']),
  listRateRules: command('trb_list_rate_rules'),
  saveRateRule: command('trb_save_rate_rule', ['rule']),
  deleteRateRule: command('trb_delete_rate_rule', ['id']),
  saveTimeEntry: command('trb_save_time_entry', ['entry', 'actorProfileId']),
  deleteTimeEntry: command('trb_delete_time_entry', ['id', 'actorProfileId']),
  getActiveTimer: command('trb_get_active_timer', ['profileId']),
  startTimer: command('trb_start_timer', ['input']),
  stopTimer: command('trb_stop_timer', ['input']),
  saveDisbursement: command('trb_save_disbursement', ['disbursement', 'actorProfileId']),
  deleteDisbursement: command('trb_delete_disbursement', ['id', 'actorProfileId']),
  generateInvoice: command('trb_generate_invoice', ['input']),
  generateInvoices: command('trb_generate_invoices', ['inputs']),
  saveInvoice: command('trb_save_invoice', ['invoice', 'actorProfileId']),
  deleteInvoice: command('trb_delete_invoice', ['id', 'actorProfileId']),
  previewNarrative: command('trb_preview_narrative', ['matterId', 'narrativeMode', 'timeEntryIds', 'disbursementIds']),
  listWip: command('trb_list_wip', ['viewerProfileId', 'viewerIsMaster']),
  getMatterWip: command('trb_get_matter_wip', ['matterId']),
  dashboardStats: command('trb_get_dashboard_stats', ['viewerProfileId', 'viewerIsMaster']),
  searchArchive: command('trb_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listTemplates: command('trb_list_templates', ['profileId']),
  timeReport: command('trb_get_time_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  billingReport: command('trb_get_billing_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  profitabilityReport: command('trb_get_profitability_report', ['periodFrom', 'periodTo', 'viewerProfileId', 'viewerIsMaster']),
  exportInvoice: command('trb_export_invoice', ['invoiceId', 'format', 'outputPath']),
  exportBundle: command('trb_export_bundle', ['matterId']),
  loadSampleData: command('trb_load_sample_data', ['matterId']),
}

export const trbApi = {
  getSettings: () => c.getSettings<TrbSettings>(noArgs),
  saveSettings: (settings: TrbSettings) => c.saveSettings<TrbSettings>({ settings }),
  getDetail: (matterId: string) => c.getDetail<TrbMatterDetail>({ matterId }),
  saveDetail: (detail: TrbMatterDetail) => c.saveDetail<TrbMatterDetail>({ detail }),
  listFixedFeeTemplates: () => c.listFixedFeeTemplates<FixedFeeTemplate[]>(noArgs),
  applyFixedFeeTemplate: (matterId: string, templateKey: string) => c.applyFixedFeeTemplate<MatterBillingConfig>({ matterId, templateKey }),
  listStaff: () => c.listStaff<StaffMember[]>(noArgs),
  saveStaff: (staff: StaffMember) => c.saveStaff<StaffMember>({ staff }),
  deleteStaff: (id: string) => c.deleteStaff<null>({ id }),
  listRateRules: () => c.listRateRules<RateRule[]>(noArgs),
  saveRateRule: (rule: RateRule) => c.saveRateRule<RateRule>({ rule }),
  deleteRateRule: (id: string) => c.deleteRateRule<null>({ id }),
  saveTimeEntry: (entry: TimeEntry, actorProfileId: string | null) => c.saveTimeEntry<TimeEntry>({ entry, actorProfileId }),
  deleteTimeEntry: (id: string, actorProfileId: string | null) => c.deleteTimeEntry<null>({ id, actorProfileId }),
  getActiveTimer: (profileId: string) => c.getActiveTimer<ActiveTimer | null>({ profileId }),
  startTimer: (input: { profile_id: string; matter_id: string; staff_id: string; description_draft: string; category_draft: string }) =>
    c.startTimer<ActiveTimer>({ input }),
  stopTimer: (input: { profile_id: string; description: string | null; category: string | null; actor_profile_id: string | null }) =>
    c.stopTimer<TimeEntry>({ input }),
  saveDisbursement: (disbursement: Disbursement, actorProfileId: string | null) => c.saveDisbursement<Disbursement>({ disbursement, actorProfileId }),
  deleteDisbursement: (id: string, actorProfileId: string | null) => c.deleteDisbursement<null>({ id, actorProfileId }),
  generateInvoice: (input: InvoiceDraftInput) => c.generateInvoice<Invoice>({ input }),
  // An invoice run: one invoice per input, numbered in the order given.
  generateInvoices: (inputs: InvoiceDraftInput[]) => c.generateInvoices<Invoice[]>({ inputs }),
  saveInvoice: (invoice: Invoice, actorProfileId: string | null) => c.saveInvoice<Invoice>({ invoice, actorProfileId }),
  deleteInvoice: (id: string, actorProfileId: string | null) => c.deleteInvoice<null>({ id, actorProfileId }),
  previewNarrative: (matterId: string, narrativeMode: NarrativeMode, timeEntryIds: string[], disbursementIds: string[]) =>
    c.previewNarrative<{ narrative_text: string; unresolved_items: string[] }>({ matterId, narrativeMode, timeEntryIds, disbursementIds }),
  listWip: (viewer: Viewer) => c.listWip<WipSummary[]>(viewer),
  getMatterWip: (matterId: string) => c.getMatterWip<WipSummary>({ matterId }),
  dashboardStats: (viewer: Viewer) => c.dashboardStats<BillingDashboardStats>(viewer),
  searchArchive: (search: string | null, viewer: Viewer) =>
    c.searchArchive<InvoiceArchiveHit[]>({ filter: search ? { search } : {}, ...viewer }),
  listTemplates: (profileId: string | null) => c.listTemplates<TrbTemplate[]>({ profileId }),
  timeReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.timeReport<TimeReport>({ periodFrom, periodTo, ...viewer }),
  billingReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.billingReport<BillingReport>({ periodFrom, periodTo, ...viewer }),
  profitabilityReport: (periodFrom: string, periodTo: string, viewer: Viewer) => c.profitabilityReport<ProfitabilityReport>({ periodFrom, periodTo, ...viewer }),
  exportInvoice: (invoiceId: string, format: 'pdf' | 'docx' | 'xlsx') => c.exportInvoice<ExportResult>({ invoiceId, format, outputPath: null }),
  exportBundle: (matterId: string) => c.exportBundle<ExportResult>({ matterId }),
  loadSampleData: (matterId: string) => c.loadSampleData<TrbMatterDetail>({ matterId }),
}

/** The home page's figure. */
export function trbDashboardStats(viewer: Viewer): Promise<BillingDashboardStats> {
  return trbApi.dashboardStats(viewer)
}
