// The letters and notices commands (`lng_*`): one wrapper per command, each
// declared with its argument keys in the back end's order, and the records
// they carry.
import { command, noArgs } from '../../api/command'
import type { ArchiveFilter, ExportResult } from '../../components/tool/documents/records'
import type { FieldEntry } from '../../components/tool/templates/rules'
import type { DetectedPlaceholder, PlaceholderMap } from '../../components/tool/toolPage'
import type * as records from '../../api/generated/records'

export type { ArchiveFilter, DetectedPlaceholder, ExportResult, FieldEntry, PlaceholderMap }
export type PlaceholderMapping = records.PlaceholderMapping
export type PreviewResult = records.PreviewResult

export type LetterCategory = records.LetterCategory
export type LngMode = records.LngMode
export type TemplateSourceType = records.TemplateSourceType

export type LngTemplate = records.LngTemplate

export type GeneratedLetter = records.GeneratedLetter

export type LetterSuggestion = records.LetterSuggestion

export type LngMeta = records.LngMeta

export type LngMatterDetail = records.LngMatterDetail

export type LngSettings = records.LngSettings

export type ArchiveHit = records.LettersArchiveHit

export type LngAuditEntry = records.LngAuditEntry

export type TemplateVersion = records.TemplateVersion

export type MatterTypeDefault = records.LettersMatterTypeDefault

export type UploadResult = records.LettersTemplateUploadResult

export type BatchResult = records.LettersBatchGenerateResult

const commands = {
  getDetail: command('lng_get_detail', ['matterId']),
  saveDetail: command('lng_save_detail', ['detail']),
  loadSampleData: command('lng_load_sample_data', ['matterId']),
  getSettings: command('lng_get_settings'),
  saveSettings: command('lng_save_settings', ['settings']),
  getDefaultExportsPath: command('lng_get_default_exports_path'),
  listTemplates: command('lng_list_templates', ['profileId']),
  getTemplate: command('lng_get_template', ['templateId']),
  upsertTemplate: command('lng_upsert_template', ['template']),
  deleteTemplate: command('lng_delete_template', ['templateId']),
  toggleFavourite: command('lng_toggle_favourite', ['profileId', 'templateId']),
  restoreTemplateDefault: command('lng_restore_template_default', ['templateId']),
  updateTemplateBody: command('lng_update_template_body', ['templateId', 'body']),
  uploadDocxTemplate: command('lng_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  replaceTemplateDocx: command('lng_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  detectPlaceholders: command('lng_detect_placeholders', ['templateId']),
  savePlaceholderMap: command('lng_save_placeholder_map', ['templateId', 'map']),
  saveTemplateVersion: command('lng_save_template_version', ['templateId', 'label']),
  listTemplateVersions: command('lng_list_template_versions', ['templateId']),
  setMatterTypeDefault: command('lng_set_matter_type_default', ['matterType', 'category', 'templateId']),
  listMatterTypeDefaults: command('lng_list_matter_type_defaults'),
  getMatterFields: command('lng_get_matter_fields', ['matterId']),
  listAvailableFields: command('lng_list_available_fields', ['matterId']),
  listPlaceholderCatalog: command('lng_list_placeholder_catalog'),
  previewLetter: command('lng_preview_letter', ['matterId', 'templateId', 'draftHtml']),
  generateLetter: command('lng_generate_letter', ['input']),
  previewOnceOff: command('lng_preview_once_off', ['matterId', 'draftHtml']),
  generateOnceOff: command('lng_generate_once_off', ['input']),
  batchGenerate: command('lng_batch_generate', ['input']),
  getPreviewHtml: command('lng_get_preview_html', ['matterId', 'templateId']),
  listGenerated: command('lng_list_generated', ['matterId']),
  getGeneratedLetter: command('lng_get_generated_letter', ['letterId']),
  searchArchive: command('lng_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listAuditLog: command('lng_list_audit_log', ['matterId']),
  exportLetterFile: command('lng_export_letter_file', ['letterId', 'format', 'outputPath']),
  exportBundle: command('lng_export_bundle', ['matterId']),
  suggestLetters: command('lng_suggest_letters', ['matterId']),
}

export const lettersApi = {
  getDetail: (matterId: string) => commands.getDetail<LngMatterDetail>({ matterId }),
  saveDetail: (detail: LngMatterDetail) => commands.saveDetail<LngMatterDetail>({ detail }),
  loadSampleData: (matterId: string) => commands.loadSampleData<LngMatterDetail>({ matterId }),
  getSettings: () => commands.getSettings<LngSettings>(noArgs),
  saveSettings: (settings: LngSettings) => commands.saveSettings<LngSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
  listTemplates: (profileId?: string | null) => commands.listTemplates<LngTemplate[]>({ profileId: profileId ?? null }),
  getTemplate: (templateId: string) => commands.getTemplate<LngTemplate>({ templateId }),
  upsertTemplate: (template: LngTemplate) => commands.upsertTemplate<LngTemplate>({ template }),
  deleteTemplate: (templateId: string) => commands.deleteTemplate<null>({ templateId }),
  toggleFavourite: (profileId: string, templateId: string) =>
    commands.toggleFavourite<boolean>({ profileId, templateId }),
  restoreTemplateDefault: (templateId: string) => commands.restoreTemplateDefault<LngTemplate>({ templateId }),
  updateTemplateBody: (templateId: string, body: string) =>
    commands.updateTemplateBody<LngTemplate>({ templateId, body }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string) =>
    commands.uploadDocxTemplate<UploadResult>({ fileName, contentBase64, title, category }),
  replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string) =>
    commands.replaceTemplateDocx<UploadResult>({ templateId, fileName, contentBase64 }),
  detectPlaceholders: (templateId: string) => commands.detectPlaceholders<DetectedPlaceholder[]>({ templateId }),
  savePlaceholderMap: (templateId: string, map: PlaceholderMap) =>
    commands.savePlaceholderMap<LngTemplate>({ templateId, map }),
  saveTemplateVersion: (templateId: string, label: string) =>
    commands.saveTemplateVersion<TemplateVersion>({ templateId, label }),
  listTemplateVersions: (templateId: string) => commands.listTemplateVersions<TemplateVersion[]>({ templateId }),
  setMatterTypeDefault: (matterType: string, category: string, templateId: string) =>
    commands.setMatterTypeDefault<MatterTypeDefault>({ matterType, category, templateId }),
  listMatterTypeDefaults: () => commands.listMatterTypeDefaults<MatterTypeDefault[]>(noArgs),
  getMatterFields: (matterId: string) => commands.getMatterFields<Record<string, string>>({ matterId }),
  listAvailableFields: (matterId: string) => commands.listAvailableFields<FieldEntry[]>({ matterId }),
  listPlaceholderCatalog: () => commands.listPlaceholderCatalog<FieldEntry[]>(noArgs),
  previewLetter: ({ matterId, templateId, draftHtml }: { matterId: string; templateId: string; draftHtml?: string | null }) =>
    commands.previewLetter<PreviewResult>({ matterId, templateId, draftHtml: draftHtml ?? null }),
  generateLetter: ({ matterId, templateId, draftHtml, actorProfileId }: { matterId: string; templateId: string; draftHtml?: string | null; actorProfileId?: string | null }) =>
    commands.generateLetter<GeneratedLetter>({
      input: { matter_id: matterId, template_id: templateId, draft_html: draftHtml ?? null, actor_profile_id: actorProfileId ?? null },
    }),
  previewOnceOff: ({ matterId, draftHtml }: { matterId: string; draftHtml: string }) =>
    commands.previewOnceOff<PreviewResult>({ matterId, draftHtml }),
  generateOnceOff: ({ matterId, title, draftHtml, actorProfileId }: { matterId: string; title: string; draftHtml: string; actorProfileId?: string | null }) =>
    commands.generateOnceOff<GeneratedLetter>({
      input: { matter_id: matterId, title, draft_html: draftHtml, actor_profile_id: actorProfileId ?? null },
    }),
  batchGenerate: (matterId: string, templateIds: string[], actorProfileId: string | null) =>
    commands.batchGenerate<BatchResult>({
      input: { matter_id: matterId, template_ids: templateIds, actor_profile_id: actorProfileId },
    }),
  getPreviewHtml: (matterId: string, templateId: string) =>
    commands.getPreviewHtml<{ html: string }>({ matterId, templateId }),
  listGenerated: (matterId: string) => commands.listGenerated<GeneratedLetter[]>({ matterId }),
  getGeneratedLetter: (letterId: string) => commands.getGeneratedLetter<GeneratedLetter>({ letterId }),
  searchArchive: ({ filter, viewerProfileId, viewerIsMaster }: { filter?: ArchiveFilter | null; viewerProfileId?: string | null; viewerIsMaster: boolean }) =>
    commands.searchArchive<ArchiveHit[]>({ filter: filter ?? {}, viewerProfileId: viewerProfileId ?? null, viewerIsMaster }),
  listAuditLog: (matterId: string) => commands.listAuditLog<LngAuditEntry[]>({ matterId }),
  exportLetterFile: ({ letterId, format, outputPath }: { letterId: string; format: 'docx' | 'pdf'; outputPath?: string | null }) =>
    commands.exportLetterFile<ExportResult>({ letterId, format, outputPath: outputPath ?? null }),
  exportBundle: (matterId: string) => commands.exportBundle<ExportResult>({ matterId }),
  suggestLetters: (matterId: string) => commands.suggestLetters<LetterSuggestion[]>({ matterId }),
}
