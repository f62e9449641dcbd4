// The records a defect register carries between its screens and the back end
// (as the back end writes them). The farm tool and the title defects tool keep
// the same register, so they read one set of types; each tool adds only its
// own (the farm's entitlements, the title tool's push actions).
import type { ArchiveFilter, ArchiveRecord, ExportResult, GeneratedRecord, MergedPreview } from '../tool/documents/records'
import type { TemplateRecord } from '../tool/templates/records'
import type { DetectedPlaceholder, TemplateField } from '../tool/toolPage'
import type {
  DefectRegisterMatterContextImport, DefectRegisterPushResult, DefectRegisterTemplateCategory, DefectRegisterWipSummary, DefectRiskLevel,
  DefectSource, DefectStatus, ImportedFinding, InvestigationItem, InvestigationItemStatus, InvestigationStatus, Resolution, ResolutionType,
} from '../../api/generated/records'

export type { ArchiveFilter, ExportResult }
export type PreviewResult = MergedPreview

// The register's own records, as the back end describes them.
export type {
  DefectSource, DefectStatus, InvestigationItem, InvestigationStatus, Resolution, ResolutionType, ScenarioResult,
} from '../../api/generated/records'
export type RiskLevel = DefectRiskLevel
export type ItemStatus = InvestigationItemStatus
export type TemplateCategory = DefectRegisterTemplateCategory
export type PushResult = DefectRegisterPushResult
export type ContextFinding = ImportedFinding
export type ContextEntry = DefectRegisterMatterContextImport
/** The counts of the back end's work summary that a record's screens read. */
export type WipSummaryCounts = Pick<DefectRegisterWipSummary, 'open_defects' | 'critical_defects' | 'total_defects'>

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

