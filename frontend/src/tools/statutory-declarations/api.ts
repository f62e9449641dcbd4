// The statutory declarations tool's commands (`sda_*`): one wrapper per
// command, each declared with its argument keys in the back end's order, and
// the records they carry.
import { command, noArgs } from '../../api/command'
import type { ArchiveRecord, ExportResult, MergedPreview, SignedGeneratedRecord } from '../../components/tool/documents/records'
import type { FieldEntry } from '../../components/tool/templates/rules'
import type { CustomisableTemplateRecord } from '../../components/tool/templates/records'
import type { DetectedPlaceholder, PlaceholderMap, PlaceholderMapEntry } from '../../components/tool/toolPage'

export type { DetectedPlaceholder, ExportResult, FieldEntry, PlaceholderMap }
export type PlaceholderMapping = PlaceholderMapEntry
export type PreviewResult = MergedPreview

export type DeclarationCategory =
  | 'identity_passport'
  | 'pra_land_registry'
  | 'bank_mortgage'
  | 'company_director'
  | 'probate_executor'
  | 'court_affidavit'
  | 'family_separation'
  | 'general_stat_dec'
  | 'custom_blank'
export type SdaMode = 'quick' | 'full'
export type ExecutionStatus = 'pending' | 'signed' | 'witnessed' | 'commissioned' | 'complete'
export type CommissionerType = 'commissioner_for_oaths' | 'practising_solicitor' | 'peace_commissioner'

export interface SdaSettings {
  default_mode: SdaMode
  restrict_archive_by_profile: boolean
  auto_attach_to_new_matters: boolean
  default_exports_path: string | null
  disclaimer_text: string
  default_jurat_text: string
  default_letterhead_mode: string
  permissions_json: string
  updated_at: string
}

export type SdaTemplate = CustomisableTemplateRecord<DeclarationCategory, 'builtin_text' | 'uploaded_docx' | 'builtin_docx'> & {
  declaration_kind: 'statutory' | 'affidavit'
}

export type GeneratedDeclaration = SignedGeneratedRecord<DeclarationCategory>

export interface DeclarationSuggestion {
  template_id: string
  template_key: string
  title: string
  category: DeclarationCategory
  reason: string
  priority: number
}

export interface SdaMeta {
  mode: SdaMode
  notes: string | null
  last_generated_at: string | null
  catalog_version: string
}

export interface SdaMatterDetail {
  schema_version: number
  matter_id: string
  meta: SdaMeta
  recent_declarations: GeneratedDeclaration[]
  suggestions: DeclarationSuggestion[]
  created_at: string
  updated_at: string
}

export interface ExecutionRecord {
  id: string
  generated_declaration_id: string
  declarant_name: string
  declarant_address: string
  declarant_occupation: string
  signed_at: string | null
  signed_place: string
  witness_name: string
  witness_address: string
  witness_occupation: string
  commissioner_name: string
  commissioner_type: CommissionerType
  affidavit_sworn_at: string | null
  notes: string
  status: ExecutionStatus
  created_at: string
  updated_at: string
}

export interface AuditEntry {
  id: string
  matter_id: string | null
  generated_declaration_id: string | null
  template_id: string | null
  action: string
  actor_profile_id: string | null
  details_json: string | null
  created_at: string
}

export interface ArchiveFilter {
  matter_id?: string | null
  category?: string | null
  search?: string | null
}

export type ArchiveEntry = ArchiveRecord<'letter', GeneratedDeclaration>

const commands = {
  getDetail: command('sda_get_detail', ['matterId']),
  saveDetail: command('sda_save_detail', ['detail']),
  getSettings: command('sda_get_settings'),
  saveSettings: command('sda_save_settings', ['settings']),
  listTemplates: command('sda_list_templates', ['profileId']),
  getTemplate: command('sda_get_template', ['templateId']),
  toggleFavourite: command('sda_toggle_favourite', ['profileId', 'templateId']),
  updateTemplateBody: command('sda_update_template_body', ['templateId', 'body']),
  savePlaceholderMap: command('sda_save_placeholder_map', ['templateId', 'map']),
  restoreTemplateDefault: command('sda_restore_template_default', ['templateId']),
  listPlaceholderCatalog: command('sda_list_placeholder_catalog'),
  suggestDeclarations: command('sda_suggest_declarations', ['matterId']),
  listGenerated: command('sda_list_generated', ['matterId']),
  searchArchive: command('sda_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listAvailableFields: command('sda_list_available_fields', ['matterId']),
  previewDeclaration: command('sda_preview_declaration', ['matterId', 'templateId', 'draftHtml']),
  previewCustomBlank: command('sda_preview_custom_blank', ['matterId', 'draftHtml']),
  generateDeclaration: command('sda_generate_declaration', ['input']),
  generateCustomBlank: command('sda_generate_custom_blank', ['input']),
  exportDeclarationFile: command('sda_export_declaration_file', ['letterId', 'format', 'outputPath']),
  exportBundle: command('sda_export_bundle', ['matterId']),
  listAuditLog: command('sda_list_audit_log', ['matterId']),
  getExecution: command('sda_get_execution', ['declarationId']),
  saveExecution: command('sda_save_execution', ['record']),
}

export const sdaApi = Object.freeze({
  getDetail: (matterId: string) => commands.getDetail<SdaMatterDetail>({ matterId }),
  saveDetail: (detail: SdaMatterDetail) => commands.saveDetail<SdaMatterDetail>({ detail }),
  getSettings: () => commands.getSettings<SdaSettings>(noArgs),
  saveSettings: (settings: SdaSettings) => commands.saveSettings<SdaSettings>({ settings }),
  listTemplates: (profileId: string | null) => commands.listTemplates<SdaTemplate[]>({ profileId }),
  getTemplate: (templateId: string) => commands.getTemplate<SdaTemplate>({ templateId }),
  toggleFavourite: (profileId: string, templateId: string) => commands.toggleFavourite<boolean>({ profileId, templateId }),
  updateTemplateBody: (templateId: string, body: string) => commands.updateTemplateBody<SdaTemplate>({ templateId, body }),
  savePlaceholderMap: (templateId: string, map: Record<string, PlaceholderMapping>) =>
    commands.savePlaceholderMap<SdaTemplate>({ templateId, map }),
  restoreTemplateDefault: (templateId: string) => commands.restoreTemplateDefault<SdaTemplate>({ templateId }),
  listPlaceholderCatalog: () => commands.listPlaceholderCatalog<FieldEntry[]>(noArgs),
  suggestDeclarations: (matterId: string) => commands.suggestDeclarations<DeclarationSuggestion[]>({ matterId }),
  listGenerated: (matterId: string) => commands.listGenerated<GeneratedDeclaration[]>({ matterId }),
  searchArchive: (q: { filter?: ArchiveFilter | null; viewerProfileId?: string | null; viewerIsMaster: boolean }) =>
    commands.searchArchive<ArchiveEntry[]>({ filter: q.filter ?? {}, viewerProfileId: q.viewerProfileId ?? null, viewerIsMaster: q.viewerIsMaster }),
  listAvailableFields: (matterId: string) => commands.listAvailableFields<FieldEntry[]>({ matterId }),
  previewDeclaration: (q: { matterId: string; templateId: string; draftHtml?: string | null }) =>
    commands.previewDeclaration<PreviewResult>({ matterId: q.matterId, templateId: q.templateId, draftHtml: q.draftHtml || null }),
  previewCustomBlank: (q: { matterId: string; draftHtml: string }) => commands.previewCustomBlank<PreviewResult>(q),
  generateDeclaration: (q: { matterId: string; templateId: string; draftHtml?: string | null; actorProfileId?: string | null }) =>
    commands.generateDeclaration<GeneratedDeclaration>({
      input: { matter_id: q.matterId, template_id: q.templateId, draft_html: q.draftHtml || null, actor_profile_id: q.actorProfileId ?? null },
    }),
  generateCustomBlank: (q: { matterId: string; title: string; draftHtml: string; actorProfileId?: string | null }) =>
    commands.generateCustomBlank<GeneratedDeclaration>({
      input: { matter_id: q.matterId, title: q.title, draft_html: q.draftHtml, actor_profile_id: q.actorProfileId ?? null },
    }),
  exportDeclarationFile: (q: { letterId: string; format: 'docx' | 'pdf'; outputPath?: string | null }) =>
    commands.exportDeclarationFile<ExportResult>({ letterId: q.letterId, format: q.format, outputPath: q.outputPath ?? null }),
  exportBundle: (matterId: string) => commands.exportBundle<ExportResult>({ matterId }),
  listAuditLog: (matterId: string) => commands.listAuditLog<AuditEntry[]>({ matterId }),
  getExecution: (declarationId: string) => commands.getExecution<ExecutionRecord | null>({ declarationId }),
  saveExecution: (record: ExecutionRecord) => commands.saveExecution<ExecutionRecord>({ record }),
})

export const TOOL_ID = 'statutory-declarations'
export const SETTINGS_QUERY_KEY = ['statutory-declarations-settings'] as const
