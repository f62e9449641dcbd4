// The records a defect register carries between its screens and the back end
// (as the back end writes them). The farm tool and the title defects tool keep
// the same register, so they read one set of types; each tool adds only its
// own (the farm's entitlements, the title tool's push actions).
import type { ArchiveFilter, ArchiveRecord, ExportResult, GeneratedRecord, MergedPreview } from '../tool/documents/records'
import type { TemplateRecord } from '../tool/templates/records'
import type { DetectedPlaceholder, TemplateField } from '../tool/toolPage'

export type { ArchiveFilter, ExportResult }
export type PreviewResult = MergedPreview

export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type DefectStatus = 'open' | 'investigating' | 'proposed_resolution' | 'resolved' | 'waived' | 'escalated'
export type DefectSource = 'manual' | 'auto_detect' | 'sdd_finding' | 'rot_checklist' | 'context_import'
export type ItemStatus = 'pending' | 'in_progress' | 'clear' | 'issue_found' | 'not_applicable'
export type InvestigationStatus = 'not_started' | 'in_progress' | 'awaiting_documents' | 'under_review' | 'resolved' | 'escalated'
export type TemplateCategory = 'investigation' | 'resolution' | 'client_advice' | 'internal'
export type ResolutionType = 'requisition' | 'special_condition' | 'undertaking' | 'indemnity' | 'insurance' | 'retention' | 'abatement'

export interface RegisterSettings {
  default_mode: 'quick' | 'full'
  auto_attach_to_new_matters: boolean
  auto_detect_enabled: boolean
  restrict_archive_by_profile: boolean
  default_exports_path: string | null
  disclaimer_text: string
  permissions_json: string
  updated_at: string
}

export interface InvestigationItem {
  id: string
  matter_id: string
  item_key: string
  section: string
  title: string
  status: ItemStatus
  risk_level: RiskLevel
  notes: string | null
  linked_defect_ids: string[]
  sort_order: number
  created_at: string
  updated_at: string
}

export interface RegisterDefect {
  id: string
  matter_id: string
  defect_key: string
  title: string
  description: string
  risk_level: RiskLevel
  status: DefectStatus
  source: DefectSource
  investigation_item_key: string | null
  sdd_finding_id: string | null
  rot_item_key: string | null
  links: Record<string, string>
  notes: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface RegisterMeta {
  mode: 'quick' | 'full'
  investigation_status: InvestigationStatus
  notes: string | null
  last_generated_at: string | null
  catalog_version: string
}

/** What every tool's per-matter record holds; a tool's own record adds its parts. */
export interface RegisterDetail {
  schema_version: number
  matter_id: string
  meta: RegisterMeta
  investigation_items: InvestigationItem[]
  defects: RegisterDefect[]
  created_at: string
  updated_at: string
}

export interface Resolution {
  id: string
  defect_id: string
  matter_id: string
  resolution_type: ResolutionType
  title: string
  body_text: string
  library_entry_id: string | null
  status: string
  pushed_to_tool: string | null
  pushed_ref: string | null
  created_at: string
  updated_at: string
}

export interface LibraryEntry {
  id: string
  library_key: string
  category: string
  title: string
  description: string
  resolution_type: ResolutionType
  body_template: string
  defect_keys: string[]
  sort_order?: number
  is_system?: boolean
  created_at?: string
  updated_at?: string
}

export interface ResolutionPack {
  defect: RegisterDefect
  resolutions: Resolution[]
  suggested_library_entries: LibraryEntry[]
}

export interface PushResult {
  success: boolean
  target_tool: string
  reference: string | null
  message: string
}

export interface ContextFinding {
  finding_id: string | null
  search_key: string
  title: string
  description: string
  risk: string
  status: string
}

export interface ContextEntry {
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
  completion_date: string | null
  findings: ContextFinding[]
  checklist_items: { item_key: string; title: string; status: string; section: string }[]
}

export interface DetectionResult {
  new_defects: RegisterDefect[]
  updated_items: InvestigationItem[]
  warnings: string[]
}

export interface RegisterScenario {
  id: string
  matter_id: string
  label: string
  input_json: string
  result_json: string
  created_at: string
  updated_at: string
}

export interface ScenarioResult {
  scenario_id: string
  label: string
  input_summary: string
  recommended_actions: string[]
  risk_summary: string
  estimated_completion_risk: RiskLevel
  defect_count: number
  open_defect_count: number
  critical_defect_count: number
}

export type RegisterTemplate = TemplateRecord<TemplateCategory, 'builtin_text' | 'uploaded_docx' | 'builtin_docx'>
export interface TemplateUploadResult {
  template: RegisterTemplate
  detected: DetectedPlaceholder[]
}
export type AvailableField = TemplateField & { value: string; source: string }
export type GeneratedDocument = GeneratedRecord<TemplateCategory>
/** A document to generate; `defect_id` only for a tool whose documents may name one. */
export interface GenerateInput {
  matter_id: string
  template_id: string
  draft_html: string | null
  defect_id?: string | null
  actor_profile_id: string | null
}
export type ArchiveEntry = ArchiveRecord<'document', GeneratedDocument>

/** The counts the back end adds to a record on every read. */
export interface WipSummaryCounts {
  open_defects: number
  critical_defects: number
  total_defects: number
}
