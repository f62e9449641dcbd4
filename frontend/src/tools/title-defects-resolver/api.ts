// The title defects resolver's commands (`tdr_*`): one wrapper per command,
// each declared with its argument keys in the back end's order, and the
// records they carry (as the back end writes them).
import { command, noArgs } from '../../api/command'
import type { DetectedPlaceholder, PlaceholderMap, TemplateField } from '../../components/tool/toolPage'
import type { ArchiveFilter, ArchiveRecord, ExportResult, GeneratedRecord, MergedPreview } from '../../components/tool/documents/records'
import type { TemplateRecord } from '../../components/tool/templates/records'

export type { ArchiveFilter, ExportResult }
export type PreviewResult = MergedPreview

export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type DefectStatus = 'open' | 'investigating' | 'proposed_resolution' | 'resolved' | 'waived' | 'escalated'
export type DefectSource = 'manual' | 'auto_detect' | 'sdd_finding' | 'rot_checklist' | 'context_import'
export type ItemStatus = 'pending' | 'in_progress' | 'clear' | 'issue_found' | 'not_applicable'
export type InvestigationStatus = 'not_started' | 'in_progress' | 'awaiting_documents' | 'under_review' | 'resolved' | 'escalated'
export type TemplateCategory = 'investigation' | 'resolution' | 'client_advice' | 'internal'
export type ResolutionType = 'requisition' | 'special_condition' | 'undertaking' | 'indemnity' | 'insurance' | 'retention' | 'abatement'

export interface TdrSettings {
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

export interface TitleDefect {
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

export interface TdrMeta {
  mode: 'quick' | 'full'
  investigation_status: InvestigationStatus
  notes: string | null
  last_generated_at: string | null
  catalog_version: string
}

export type GeneratedDocument = GeneratedRecord<TemplateCategory>

/**
 * A matter's record. The back end fills `wip`, `recent_documents` and
 * `suggestions` on every read and takes a saved record without them.
 */
export interface TdrDetail {
  schema_version: number
  matter_id: string
  meta: TdrMeta
  investigation_items: InvestigationItem[]
  defects: TitleDefect[]
  wip?: { open_defects: number; critical_defects: number; total_defects: number }
  recent_documents?: GeneratedDocument[]
  suggestions?: { template_id: string; template_key: string; title: string; reason: string; priority: number }[]
  created_at: string
  updated_at: string
}

export type TdrTemplate = TemplateRecord<TemplateCategory>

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
}

export interface ResolutionPack {
  defect: TitleDefect
  resolutions: Resolution[]
  suggested_library_entries: LibraryEntry[]
}

export interface PushAction {
  id: string
  target_tool: string
  action_type: string
  label: string
  description: string
  defect_id: string | null
  enabled: boolean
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
  new_defects: TitleDefect[]
  updated_items: InvestigationItem[]
  warnings: string[]
}

export interface TdrScenario {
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

export type ArchiveEntry = ArchiveRecord<'document', GeneratedDocument>

export interface TemplateUploadResult {
  template: TdrTemplate
  detected: DetectedPlaceholder[]
}

const commands = {
  getSettings: command('tdr_get_settings'),
  saveSettings: command('tdr_save_settings', ['settings']),
  getDetail: command('tdr_get_detail', ['matterId']),
  saveDetail: command('tdr_save_detail', ['detail']),
  runDetection: command('tdr_run_detection', ['matterId']),
  saveDefect: command('tdr_save_defect', ['defect']),
  listDefects: command('tdr_list_defects', ['matterId']),
  deleteDefect: command('tdr_delete_defect', ['id']),
  getResolutionPack: command('tdr_get_resolution_pack', ['defectId']),
  saveScenario: command('tdr_save_scenario', ['scenario']),
  runScenario: command('tdr_run_scenario', ['scenarioId']),
  listScenarios: command('tdr_list_scenarios', ['matterId']),
  getMatterContext: command('tdr_get_matter_context', ['matterId']),
  applyContext: command('tdr_apply_context', ['matterId', 'import']),
  listPushActions: command('tdr_list_push_actions', ['matterId', 'defectId']),
  executePush: command('tdr_execute_push', ['matterId', 'actionId']),
  listTemplates: command('tdr_list_templates', ['profileId']),
  replaceTemplateDocx: command('tdr_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  updateTemplateBody: command('tdr_update_template_body', ['templateId', 'body']),
  restoreTemplateDefault: command('tdr_restore_template_default', ['templateId']),
  savePlaceholderMap: command('tdr_save_placeholder_map', ['templateId', 'map']),
  listAvailableFields: command('tdr_list_available_fields'),
  previewDocument: command('tdr_preview_document', ['matterId', 'templateId', 'draftHtml']),
  generateDocument: command('tdr_generate_document', ['input']),
  exportDocument: command('tdr_export_document', ['matterId', 'exportType']),
  exportBundle: command('tdr_export_bundle', ['matterId']),
  searchArchive: command('tdr_search_archive', ['filter']),
  loadSampleData: command('tdr_load_sample_data', ['matterId']),
}

export const tdrApi = {
  getSettings: (): Promise<TdrSettings> => commands.getSettings(noArgs),
  saveSettings: (settings: TdrSettings): Promise<TdrSettings> => commands.saveSettings({ settings }),
  getDetail: (matterId: string): Promise<TdrDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: TdrDetail): Promise<TdrDetail> => commands.saveDetail({ detail }),
  runDetection: (matterId: string): Promise<DetectionResult> => commands.runDetection({ matterId }),
  saveDefect: (defect: TitleDefect): Promise<TitleDefect> => commands.saveDefect({ defect }),
  deleteDefect: (id: string): Promise<void> => commands.deleteDefect({ id }),
  /** Reads only: a matter the tool has not seen yet answers an empty list. */
  listDefects: (matterId: string): Promise<TitleDefect[]> => commands.listDefects({ matterId }),
  getResolutionPack: (defectId: string): Promise<ResolutionPack> => commands.getResolutionPack({ defectId }),
  saveScenario: (scenario: TdrScenario): Promise<TdrScenario> => commands.saveScenario({ scenario }),
  runScenario: (scenarioId: string): Promise<ScenarioResult> => commands.runScenario({ scenarioId }),
  listScenarios: (matterId: string): Promise<TdrScenario[]> => commands.listScenarios({ matterId }),
  getMatterContext: (matterId: string): Promise<ContextEntry[]> => commands.getMatterContext({ matterId }),
  applyContext: (matterId: string, entry: ContextEntry): Promise<TdrDetail> => commands.applyContext({ matterId, import: entry }),
  listPushActions: (matterId: string, defectId: string | null): Promise<PushAction[]> => commands.listPushActions({ matterId, defectId }),
  executePush: (matterId: string, actionId: string): Promise<PushResult> => commands.executePush({ matterId, actionId }),
  listTemplates: (profileId: string | null): Promise<TdrTemplate[]> => commands.listTemplates({ profileId }),
  replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<TemplateUploadResult> =>
    commands.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
  updateTemplateBody: (templateId: string, body: string): Promise<TdrTemplate> => commands.updateTemplateBody({ templateId, body }),
  restoreTemplateDefault: (templateId: string): Promise<TdrTemplate> => commands.restoreTemplateDefault({ templateId }),
  savePlaceholderMap: (templateId: string, map: PlaceholderMap): Promise<TdrTemplate> => commands.savePlaceholderMap({ templateId, map }),
  listAvailableFields: (): Promise<(TemplateField & { value: string; source: string })[]> => commands.listAvailableFields(noArgs),
  previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<PreviewResult> =>
    commands.previewDocument({ matterId, templateId, draftHtml }),
  generateDocument: (input: { matter_id: string; template_id: string; draft_html: string | null; actor_profile_id: string | null }): Promise<GeneratedDocument> =>
    commands.generateDocument({ input }),
  exportDocument: (matterId: string, exportType: string): Promise<ExportResult> => commands.exportDocument({ matterId, exportType }),
  exportBundle: (matterId: string): Promise<ExportResult> => commands.exportBundle({ matterId }),
  searchArchive: (filter: ArchiveFilter): Promise<ArchiveEntry[]> => commands.searchArchive({ filter }),
  loadSampleData: (matterId: string): Promise<TdrDetail> => commands.loadSampleData({ matterId }),
}
