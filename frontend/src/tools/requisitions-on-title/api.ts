// The requisitions on title tool's commands (`rot_*`): one wrapper per
// command, each sending exactly its argument object.
import { bridgeCore } from '../../api/bridge'

export type RotMode = 'quick' | 'full'
export type RotMatterStatus = 'draft' | 'requisitions_sent' | 'replies_received' | 'rejoinders_sent' | 'complete'
export type ExportMode = 'first' | 'supplemental' | 'rejoinders'
export type ActingSide = 'purchaser' | 'vendor'
export type ItemStatus = 'pending' | 'answered' | 'na' | 'raised'
export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'

export interface RotDeadlines {
  contract_date?: string | null
  requisitions_due?: string | null
  replies_due?: string | null
  completion_date?: string | null
  vendor_reply_date?: string | null
}

export interface RotMeta {
  mode: RotMode
  status: RotMatterStatus
  export_mode: ExportMode
  deadlines: RotDeadlines
  notes?: string | null
  catalog_version: string
  simple_view: boolean
  mortgage_lender?: string | null
}

export interface RotFolio {
  folio_number: string
  county?: string | null
}

export interface RotPropertyInfo {
  address: string
  county?: string | null
  eircode?: string | null
  folios: RotFolio[]
  tenure?: string | null
  property_type?: string | null
}

export interface SolicitorDetails {
  firm_name: string
  contact_name?: string | null
  address?: string | null
  email?: string | null
  phone?: string | null
}

export interface RotParties {
  acting_side: ActingSide
  vendor_names: string[]
  purchaser_names: string[]
  vendor_type?: string | null
  vendor_solicitor: SolicitorDetails
  purchaser_solicitor: SolicitorDetails
}

export interface RotChecklistItem {
  key: string
  section: string
  text: string
  status: ItemStatus
  reply_text?: string | null
  notes?: string | null
  document_refs: string[]
  risk_level: RiskLevel
  visible: boolean
  raised: boolean
}

export interface RotSearchResult {
  id: string
  search_type: string
  title: string
  status: string
  ordered_date?: string | null
  received_date?: string | null
  result_summary?: string | null
  linked_item_keys: string[]
  notes?: string | null
  sort_order: number
}

export interface RotMatterDetail {
  schema_version: number
  matter_id: string
  meta: RotMeta
  property: RotPropertyInfo
  parties: RotParties
  checklist_items: RotChecklistItem[]
  search_results: RotSearchResult[]
  created_at: string
  updated_at: string
}

export interface RotProgress {
  total_visible: number
  answered: number
  pending: number
  raised: number
  na: number
  pct_complete: number
}

export interface RotRiskEntry {
  item_key: string
  section: string
  text: string
  risk_level: RiskLevel
  reason: string
}

export interface RotEvaluation {
  progress: RotProgress
  risks: RotRiskEntry[]
  completion_blockers: string[]
  suggest_full_mode: boolean
}

export interface RotPreview {
  html: string
  evaluation: RotEvaluation
}

export interface RotVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

export interface RotChaseLogEntry {
  id: string
  matter_id: string
  chase_type: string
  notes: string | null
  sent_to: string | null
  sent_at: string | null
  created_at: string
}

export interface RotCommonReply {
  id: string
  item_key: string | null
  category: string
  title: string
  reply_text: string
  is_firm_default: boolean
  sort_order: number
  created_at: string
  updated_at: string
}

export interface RotSettings {
  default_mode: RotMode
  disclaimer_text: string
  rejoinder_prefix: string
  chase_template: string
  cover_letter_template: string
  export_folder_path: string | null
  updated_at: string
}

export interface RotLenderBank {
  id: string
  name: string
  item_count: number
}

export interface RotLenderStatus {
  matter_id: string
  hub_lender: string | null
  lender_id: string | null
  lender_name: string | null
  lender_item_count: number
}

export interface MatterContextImport {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  consideration: number | null
  property_type: string | null
  tenure: string | null
  county: string | null
  folios: string[]
  buyers: string[]
  sellers: string[]
  vendor_solicitor: string | null
  purchaser_solicitor: string | null
  completion_date: string | null
  searches: RotSearchResult[]
}

export interface RotExportResult {
  path: string
  files: string[]
}

export interface LogChaseInput {
  matterId: string
  chaseType: string
  notes?: string | null
  sentTo?: string | null
  sentAt?: string | null
}

const call = <T>(command: string, args?: Record<string, unknown>): Promise<T> =>
  args === undefined ? bridgeCore.invoke<T>(command) : bridgeCore.invoke<T>(command, args)

export const rotApi = Object.freeze({
  getDetail: (matterId: string) => call<RotMatterDetail>('rot_get_detail', { matterId }),
  saveDetail: (detail: RotMatterDetail) => call<RotMatterDetail>('rot_save_detail', { detail }),
  loadSampleData: (matterId: string) => call<RotMatterDetail>('rot_load_sample_data', { matterId }),
  listLenderBanks: () => call<RotLenderBank[]>('rot_list_lender_banks'),
  applyLenderBank: (matterId: string, lenderId: string) => call<RotMatterDetail>('rot_apply_lender_bank', { matterId, lenderId }),
  evaluate: (matterId: string) => call<RotEvaluation>('rot_evaluate_checklist', { matterId }),
  getMatterContext: (matterId: string) => call<MatterContextImport[]>('rot_get_matter_context', { matterId }),
  applyContext: (matterId: string, contextImport: MatterContextImport) => call<RotMatterDetail>('rot_apply_context', { matterId, import: contextImport }),
  importCfsSearches: (matterId: string) => call<RotSearchResult[]>('rot_import_cfs_searches', { matterId }),
  getPreview: (matterId: string) => call<RotPreview>('rot_get_preview_html', { matterId }),
  exportDocument: (matterId: string, exportType: string) => call<RotExportResult>('rot_export_document', { matterId, exportType }),
  exportZip: (matterId: string) => call<RotExportResult>('rot_export_zip', { matterId }),
  listVersions: (matterId: string) => call<RotVersion[]>('rot_list_versions', { matterId }),
  saveVersion: (matterId: string, label: string) => call<RotVersion>('rot_save_version', { matterId, label }),
  restoreVersion: (versionId: string) => call<RotMatterDetail>('rot_restore_version', { versionId }),
  listCommonReplies: () => call<RotCommonReply[]>('rot_list_common_replies'),
  upsertCommonReply: (reply: RotCommonReply) => call<RotCommonReply>('rot_upsert_common_reply', { reply }),
  deleteCommonReply: (id: string) => call<null>('rot_delete_common_reply', { id }),
  logChase: ({ matterId, chaseType, notes, sentTo, sentAt }: LogChaseInput) =>
    call<RotChaseLogEntry>('rot_log_chase', { matterId, chaseType, notes: notes ?? null, sentTo: sentTo ?? null, sentAt: sentAt ?? null }),
  listChaseLog: (matterId: string) => call<RotChaseLogEntry[]>('rot_list_chase_log', { matterId }),
  getSettings: () => call<RotSettings>('rot_get_settings'),
  saveSettings: (settings: RotSettings) => call<RotSettings>('rot_save_settings', { settings }),
  getDefaultExportsPath: () => call<string>('rot_get_default_exports_path'),
})

/** The matter hub's lender panel calls this one itself. */
export const rotLenderStatus = (matterId: string) => call<RotLenderStatus>('rot_lender_status', { matterId })
