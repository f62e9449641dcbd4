// The farm tool's commands (`aft_*`) that its screens call: one wrapper per
// command, declared with its argument keys in the back end's order, and the
// records they carry (as the back end writes them).
import { command, noArgs } from '../../api/command'
import type { DetectedPlaceholder, PlaceholderMap } from '../../components/tool/toolPage'

export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type DefectStatus = 'open' | 'investigating' | 'proposed_resolution' | 'resolved' | 'waived' | 'escalated'
export type DefectSource = 'manual' | 'auto_detect' | 'sdd_finding' | 'rot_checklist' | 'context_import'
export type ItemStatus = 'pending' | 'in_progress' | 'clear' | 'issue_found' | 'not_applicable'
export type InvestigationStatus = 'not_started' | 'in_progress' | 'awaiting_documents' | 'under_review' | 'resolved' | 'escalated'

export interface AftSettings {
  default_mode: 'quick' | 'full'
  auto_attach_to_new_matters: boolean
  auto_detect_enabled: boolean
  restrict_archive_by_profile: boolean
  default_exports_path: string | null
  disclaimer_text: string
  permissions_json: string
  updated_at: string
}

export interface LpisParcel { parcel_id: string; hectares: number; land_use: string | null }
export interface BpsEntitlement { payment_id: string; scheme_year: string; hectares_claimed: number }

export interface EntitlementsInfo {
  total_hectares_declared: number
  total_hectares_folio: number | null
  lpis_parcels: LpisParcel[]
  bps_entitlements: BpsEntitlement[]
  single_farm_payment_ref: string | null
  nitrates_zone: string | null
  forestry_present: boolean
  forestry_licence_ref: string | null
  notes: string | null
}

export interface EntitlementIssue { code: string; message: string; severity: 'error' | 'warning' | 'info'; field: string | null }
export interface EntitlementValidation {
  valid: boolean
  issues: EntitlementIssue[]
  lpis_total_ha: number
  bps_total_ha: number
  hectare_variance: number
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

export interface FarmDefect {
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

export interface AftMeta {
  mode: 'quick' | 'full'
  investigation_status: InvestigationStatus
  notes: string | null
  last_generated_at: string | null
  catalog_version: string
}

export interface WipSummary {
  total_investigation_items: number
  items_clear: number
  items_with_issues: number
  total_defects: number
  open_defects: number
  critical_defects: number
  resolutions_draft: number
  resolutions_pushed: number
}

export interface AftDetail {
  schema_version: number
  matter_id: string
  meta: AftMeta
  entitlements: EntitlementsInfo
  investigation_items: InvestigationItem[]
  defects: FarmDefect[]
  wip: WipSummary
  recent_documents: { id: string; matter_id: string; template_id: string; template_key: string; title: string; file_path: string | null; created_at: string }[]
  suggestions: { template_id: string; template_key: string; title: string; category: string; reason: string; priority: number }[]
  created_at: string
  updated_at: string
}

export interface ImportedFinding { finding_id: string | null; search_key: string; title: string; description: string; risk: string; status: string }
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
  findings: ImportedFinding[]
  checklist_items: { item_key: string; title: string; status: string; section: string }[]
}

export interface DetectionResult { new_defects: FarmDefect[]; updated_items: InvestigationItem[]; warnings: string[] }

export type ResolutionType = 'requisition' | 'special_condition' | 'undertaking' | 'indemnity' | 'insurance' | 'retention' | 'abatement'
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
  sort_order: number
  is_system: boolean
  created_at: string
  updated_at: string
}
export interface ResolutionPack { defect: FarmDefect; resolutions: Resolution[]; suggested_library_entries: LibraryEntry[] }
export interface PushResult { success: boolean; target_tool: string; reference: string | null; message: string }

export interface AftScenario { id: string; matter_id: string; label: string; input_json: string; result_json: string; created_at: string; updated_at: string }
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

export type TemplateCategory = 'investigation' | 'resolution' | 'client_advice' | 'internal'
export interface AftTemplate {
  id: string
  template_key: string
  category: TemplateCategory
  title: string
  source_type: 'builtin_text' | 'uploaded_docx' | 'builtin_docx'
  body_template: string
  file_path: string | null
  file_hash: string | null
  placeholder_map: PlaceholderMap
  detected_placeholders: DetectedPlaceholder[]
  matter_types: string[]
  is_system: boolean
  is_active: boolean
  version_number: number
  parent_template_id: string | null
  sort_order: number
  usage_count: number
  is_favourite: boolean
  created_at: string
  updated_at: string
}
export interface UploadResult { template: AftTemplate; detected: DetectedPlaceholder[] }
export interface AvailableField { key: string; label: string; value: string; source: string; group: string }
export interface PreviewResult { html: string; merged_text: string; unresolved_placeholders: string[] }
export interface GeneratedDocument {
  id: string
  matter_id: string
  template_id: string
  template_version: number
  category: TemplateCategory
  title: string
  status: string
  draft_html: string | null
  merged_text: string
  output_docx_path: string | null
  output_pdf_path: string | null
  field_snapshot_hash: string | null
  actor_profile_id: string | null
  review_status: string
  reviewed_by_profile_id: string | null
  created_at: string
  updated_at: string
}
export interface GenerateInput { matter_id: string; template_id: string; draft_html: string | null; defect_id: string | null; actor_profile_id: string | null }
export interface ArchiveFilter { matter_id?: string | null; category?: string | null; search?: string | null; date_from?: string | null; date_to?: string | null }
export interface ArchiveHit { document: GeneratedDocument; matter_title: string; matter_reference: string | null; client_name: string | null; profile_id: string | null }
export interface ExportResult { path: string; files: string[] }

const commands = {
  getSettings: command('aft_get_settings'),
  getDetail: command('aft_get_detail', ['matterId']),
  saveDetail: command('aft_save_detail', ['detail']),
  saveDefect: command('aft_save_defect', ['defect']),
  runDetection: command('aft_run_detection', ['matterId']),
  getMatterContext: command('aft_get_matter_context', ['matterId']),
  applyContext: command('aft_apply_context', ['matterId', 'import']),
  getEntitlements: command('aft_get_entitlements', ['matterId']),
  saveEntitlements: command('aft_save_entitlements', ['matterId', 'entitlements']),
  validateEntitlements: command('aft_validate_entitlements', ['matterId']),
  saveSettings: command('aft_save_settings', ['settings']),
  loadSampleData: command('aft_load_sample_data', ['matterId']),
  listDefects: command('aft_list_defects', ['matterId']),
  getResolutionPack: command('aft_get_resolution_pack', ['defectId']),
  saveResolution: command('aft_save_resolution', ['resolution']),
  pushToRot: command('aft_push_to_rot', ['matterId', 'defectId']),
  pushUndertaking: command('aft_push_undertaking', ['matterId', 'resolutionId']),
  pushSpecialCondition: command('aft_push_special_condition', ['matterId', 'resolutionId']),
  listScenarios: command('aft_list_scenarios', ['matterId']),
  saveScenario: command('aft_save_scenario', ['scenario']),
  runScenario: command('aft_run_scenario', ['scenarioId']),
  listTemplates: command('aft_list_templates', ['profileId']),
  listAvailableFields: command('aft_list_available_fields'),
  updateTemplateBody: command('aft_update_template_body', ['templateId', 'body']),
  savePlaceholderMap: command('aft_save_placeholder_map', ['templateId', 'map']),
  replaceTemplateDocx: command('aft_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  uploadDocxTemplate: command('aft_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  restoreTemplateDefault: command('aft_restore_template_default', ['templateId']),
  previewDocument: command('aft_preview_document', ['matterId', 'templateId', 'draftHtml']),
  generateDocument: command('aft_generate_document', ['input']),
  searchArchive: command('aft_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  exportDocument: command('aft_export_document', ['matterId', 'exportType']),
  exportBundle: command('aft_export_bundle', ['matterId']),
}

export const aftApi = {
  getSettings: (): Promise<AftSettings> => commands.getSettings(noArgs),
  getDetail: (matterId: string): Promise<AftDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: AftDetail): Promise<AftDetail> => commands.saveDetail({ detail }),
  saveDefect: (defect: FarmDefect): Promise<FarmDefect> => commands.saveDefect({ defect }),
  runDetection: (matterId: string): Promise<DetectionResult> => commands.runDetection({ matterId }),
  getMatterContext: (matterId: string): Promise<ContextEntry[]> => commands.getMatterContext({ matterId }),
  applyContext: (matterId: string, entry: ContextEntry): Promise<AftDetail> => commands.applyContext({ matterId, import: entry }),
  getEntitlements: (matterId: string): Promise<EntitlementsInfo> => commands.getEntitlements({ matterId }),
  saveEntitlements: (matterId: string, entitlements: EntitlementsInfo): Promise<EntitlementsInfo> =>
    commands.saveEntitlements({ matterId, entitlements }),
  validateEntitlements: (matterId: string): Promise<EntitlementValidation> => commands.validateEntitlements({ matterId }),
  saveSettings: (settings: AftSettings): Promise<AftSettings> => commands.saveSettings({ settings }),
  loadSampleData: (matterId: string): Promise<AftDetail> => commands.loadSampleData({ matterId }),
  listDefects: (matterId: string): Promise<FarmDefect[]> => commands.listDefects({ matterId }),
  getResolutionPack: (defectId: string): Promise<ResolutionPack> => commands.getResolutionPack({ defectId }),
  saveResolution: (resolution: Resolution): Promise<Resolution> => commands.saveResolution({ resolution }),
  pushToRot: (matterId: string, defectId: string): Promise<PushResult> => commands.pushToRot({ matterId, defectId }),
  pushUndertaking: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushUndertaking({ matterId, resolutionId }),
  pushSpecialCondition: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushSpecialCondition({ matterId, resolutionId }),
  listScenarios: (matterId: string): Promise<AftScenario[]> => commands.listScenarios({ matterId }),
  saveScenario: (scenario: AftScenario): Promise<AftScenario> => commands.saveScenario({ scenario }),
  runScenario: (scenarioId: string): Promise<ScenarioResult> => commands.runScenario({ scenarioId }),
  listTemplates: (profileId: string | null): Promise<AftTemplate[]> => commands.listTemplates({ profileId }),
  listAvailableFields: (): Promise<AvailableField[]> => commands.listAvailableFields(noArgs),
  updateTemplateBody: (templateId: string, body: string): Promise<AftTemplate> => commands.updateTemplateBody({ templateId, body }),
  savePlaceholderMap: (templateId: string, map: PlaceholderMap): Promise<AftTemplate> => commands.savePlaceholderMap({ templateId, map }),
  replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<UploadResult> =>
    commands.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string): Promise<UploadResult> =>
    commands.uploadDocxTemplate({ fileName, contentBase64, title, category }),
  restoreTemplateDefault: (templateId: string): Promise<AftTemplate> => commands.restoreTemplateDefault({ templateId }),
  previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<PreviewResult> =>
    commands.previewDocument({ matterId, templateId, draftHtml }),
  generateDocument: (input: GenerateInput): Promise<GeneratedDocument> => commands.generateDocument({ input }),
  /** The viewer is the back end's signed-in session; the page's claim about it is sent and not trusted. */
  searchArchive: (filter: ArchiveFilter, viewerProfileId: string | null, viewerIsMaster: boolean): Promise<ArchiveHit[]> =>
    commands.searchArchive({ filter, viewerProfileId, viewerIsMaster }),
  exportDocument: (matterId: string, exportType: string): Promise<ExportResult> => commands.exportDocument({ matterId, exportType }),
  exportBundle: (matterId: string): Promise<ExportResult> => commands.exportBundle({ matterId }),
}
