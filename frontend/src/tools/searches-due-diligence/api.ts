// The searches and due diligence tool's commands (`sdd_*`) and record types.
// One wrapper per command; optional arguments go out as null so the back end
// reads "not given".
import { command, noArgs } from '../../api/command'
import type { UploadedFileContent } from '../../api/documents'

export type SddMode = 'quick' | 'full'
export type SddMatterStatus = 'draft' | 'in_progress' | 'awaiting_results' | 'review' | 'complete'
export type SearchStatus = 'not_required' | 'ordered' | 'received' | 'reviewed' | 'issues_found'
export type OrderedBy = 'purchaser' | 'vendor'
export type RiskLevel = 'green' | 'amber' | 'red'
export type FindingStatus = 'open' | 'resolved' | 'waived'
export type ActionSeverity = 'info' | 'warning' | 'critical'

export interface SddDeadlines {
  instruction_date: string | null
  contract_date: string | null
  completion_date: string | null
  target_search_completion: string | null
}

export interface SddMeta {
  mode: SddMode
  status: SddMatterStatus
  deadlines: SddDeadlines
  notes: string | null
  catalog_version: string
  rules_version: string
  simple_view: boolean
}

export interface SddPropertyInfo {
  address: string
  county: string | null
  eircode: string | null
  folios: string[]
  tenure: string | null
  property_type: string | null
  is_apartment: boolean
  is_leasehold: boolean
  is_agricultural: boolean
  is_commercial: boolean
}

export interface SddParties {
  vendor_names: string[]
  purchaser_names: string[]
  vendor_type: string | null
  vendor_is_company: boolean
}

export interface SearchItem {
  key: string
  section: string
  title: string
  status: SearchStatus
  provider: string | null
  order_reference: string | null
  cost_eur: number | null
  expected_turnaround_days: number | null
  ordered_by: OrderedBy | null
  ordered_date: string | null
  received_date: string | null
  reviewed_date: string | null
  result_summary: string | null
  notes: string | null
  visible: boolean
  risk_level: RiskLevel
}

export interface Finding {
  id: string
  search_key: string
  title: string
  description: string
  risk: RiskLevel
  status: FindingStatus
  notes?: string | null
  common_issue_id?: string | null
  created_at: string
}

export interface SddDetail {
  schema_version: number
  matter_id: string
  meta: SddMeta
  property: SddPropertyInfo
  parties: SddParties
  searches: SearchItem[]
  findings: Finding[]
  created_at: string
  updated_at: string
}

export interface SddProgress {
  total_visible: number
  not_required: number
  ordered: number
  received: number
  reviewed: number
  issues_found: number
  pct_complete: number
}

export interface SddActionItem {
  kind: string
  search_key: string | null
  finding_id: string | null
  title: string
  message: string
  severity: ActionSeverity
}

export interface SddRiskItem {
  search_key: string | null
  finding_id: string | null
  title: string
  risk: RiskLevel
  reason: string
}

export interface SddEvaluation {
  progress: SddProgress
  readiness_pct: number
  action_required: SddActionItem[]
  risks: SddRiskItem[]
  warnings: string[]
  suggest_full_mode: boolean
}

export interface SddPreview {
  html: string
  evaluation: SddEvaluation
}

export interface SddSettings {
  default_mode: SddMode
  default_reminder_days: number
  export_folder_path: string | null
  status_certificate_template: string
  cover_note_template: string
  chase_letter_template: string
  updated_at: string
}

export interface SddCommonIssue {
  id: string
  category: string
  title: string
  description: string
  suggested_action: string
  risk_level: RiskLevel
  sort_order: number
  created_at: string
  updated_at: string
}

export interface SddVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

export interface SddAttachment {
  id: string
  matter_id: string
  search_key: string | null
  finding_id: string | null
  file_name: string
  file_path: string
  matter_file_id: string | null
  notes: string | null
  created_at: string
  updated_at: string
}

export interface ImportedSearch {
  search_type: string
  title: string
  status: string
  ordered_date: string | null
  received_date: string | null
  result_summary: string | null
  provider: string | null
  order_reference: string | null
}

export interface MatterContextImport {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  property_type: string | null
  tenure: string | null
  county: string | null
  folios: string[]
  buyers: string[]
  sellers: string[]
  vendor_type: string | null
  vendor_is_company: boolean
  completion_date: string | null
  searches: ImportedSearch[]
}

export interface SddExportResult {
  path: string
  files: string[]
}

export interface AttachFileInput {
  sourcePath: string
  /** The file's bytes when it was chosen in a plain browser (then always filed in the document room). */
  content?: UploadedFileContent | null
  searchKey?: string | null
  findingId?: string | null
  notes?: string | null
  archiveToDocumentRoom?: boolean
}

const commands = {
  getDetail: command('sdd_get_detail', ['matterId']),
  saveDetail: command('sdd_save_detail', ['detail']),
  evaluate: command('sdd_evaluate', ['matterId']),
  getPreviewHtml: command('sdd_get_preview_html', ['matterId']),
  getSettings: command('sdd_get_settings'),
  saveSettings: command('sdd_save_settings', ['settings']),
  getDefaultExportsPath: command('sdd_get_default_exports_path'),
  listCommonIssues: command('sdd_list_common_issues'),
  saveVersion: command('sdd_save_version', ['matterId', 'label']),
  listVersions: command('sdd_list_versions', ['matterId']),
  restoreVersion: command('sdd_restore_version', ['versionId']),
  loadSampleData: command('sdd_load_sample_data', ['matterId']),
  getMatterContext: command('sdd_get_matter_context', ['matterId']),
  applyContext: command('sdd_apply_context', ['matterId', 'import']),
  formatRequisitionClipboard: command('sdd_format_requisition_clipboard', ['matterId', 'findingId']),
  attachFile: command('sdd_attach_file', ['matterId', 'sourcePath', 'searchKey', 'findingId', 'notes', 'archiveToDocumentRoom', 'content']),
  listAttachments: command('sdd_list_attachments', ['matterId']),
  deleteAttachment: command('sdd_delete_attachment', ['id']),
  exportDocument: command('sdd_export_document', ['matterId', 'exportType']),
  exportZip: command('sdd_export_zip', ['matterId', 'includeAttachments']),
}

export function getDetail(matterId: string): Promise<SddDetail> {
  return commands.getDetail({ matterId })
}
export function saveDetail(detail: SddDetail): Promise<SddDetail> {
  return commands.saveDetail({ detail })
}
export function evaluate(matterId: string): Promise<SddEvaluation> {
  return commands.evaluate({ matterId })
}
export function getMatterContext(matterId: string): Promise<MatterContextImport[]> {
  return commands.getMatterContext({ matterId })
}
export function applyContext(matterId: string, importRecord: MatterContextImport): Promise<SddDetail> {
  return commands.applyContext({ matterId, import: importRecord })
}
export function listAttachments(matterId: string): Promise<SddAttachment[]> {
  return commands.listAttachments({ matterId })
}
/** `archiveToDocumentRoom` defaults to true: the file is also filed among the matter's documents. */
export function attachFile(matterId: string, input: AttachFileInput): Promise<SddAttachment> {
  return commands.attachFile({
    matterId,
    sourcePath: input.sourcePath,
    searchKey: input.searchKey ?? null,
    findingId: input.findingId ?? null,
    notes: input.notes ?? null,
    archiveToDocumentRoom: input.archiveToDocumentRoom ?? true,
    content: input.content ?? null,
  })
}
export function deleteAttachment(id: string): Promise<null> {
  return commands.deleteAttachment({ id })
}
export function listCommonIssues(): Promise<SddCommonIssue[]> {
  return commands.listCommonIssues(noArgs)
}
export function formatRequisitionClipboard(matterId: string, findingId: string): Promise<string> {
  return commands.formatRequisitionClipboard({ matterId, findingId })
}
export function getPreviewHtml(matterId: string): Promise<SddPreview> {
  return commands.getPreviewHtml({ matterId })
}
export function exportDocument(matterId: string, exportType: string): Promise<SddExportResult> {
  return commands.exportDocument({ matterId, exportType })
}
export function exportZip(matterId: string, includeAttachments: boolean): Promise<SddExportResult> {
  return commands.exportZip({ matterId, includeAttachments })
}
export function listVersions(matterId: string): Promise<SddVersion[]> {
  return commands.listVersions({ matterId })
}
export function saveVersion(matterId: string, label: string): Promise<SddVersion> {
  return commands.saveVersion({ matterId, label })
}
export function restoreVersion(versionId: string): Promise<SddDetail> {
  return commands.restoreVersion({ versionId })
}
export function getSettings(): Promise<SddSettings> {
  return commands.getSettings(noArgs)
}
export function saveSettings(settings: SddSettings): Promise<SddSettings> {
  return commands.saveSettings({ settings })
}
export function getDefaultExportsPath(): Promise<string> {
  return commands.getDefaultExportsPath(noArgs)
}
export function loadSampleData(matterId: string): Promise<SddDetail> {
  return commands.loadSampleData({ matterId })
}
