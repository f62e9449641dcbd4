// The statutory declarations tool's commands (`sda_*`): one wrapper for each
// command the tool's screens call, each declared with its argument keys in the
// back end's order, and the records they carry. The other `sda_*` commands
// stay for other callers of the interface and have no wrapper here.
import { command, noArgs } from '../../api/command'
import type { ExportResult } from '../../components/tool/documents/records'
import type { FieldEntry } from '../../components/tool/templates/rules'
import type { DetectedPlaceholder, PlaceholderMap } from '../../components/tool/toolPage'
import type * as records from '../../api/generated/records'
import type { CommandInput } from '../../api/recordInput'

export type { DetectedPlaceholder, ExportResult, FieldEntry, PlaceholderMap }
export type PlaceholderMapping = records.PlaceholderMapping
export type PreviewResult = records.PreviewResult

export type DeclarationCategory = records.DeclarationCategory
export type SdaMode = records.SdaMode
export type ExecutionStatus = records.DeclarationsExecutionStatus
export type CommissionerType = records.CommissionerType

export type SdaSettings = records.SdaSettings

export type SdaTemplate = records.SdaTemplate

export type GeneratedDeclaration = records.GeneratedDeclaration

export type DeclarationSuggestion = records.DeclarationSuggestion

export type SdaMeta = records.SdaMeta

export type SdaMatterDetail = records.SdaMatterDetail

export type ExecutionRecord = records.DeclarationsExecutionRecord

export type AuditEntry = records.AuditEntry

export type ArchiveFilter = CommandInput<records.DeclarationsArchiveFilter>

export type ArchiveEntry = records.DeclarationsArchiveEntry

const commands = {
  getDetail: command('sda_get_detail', ['matterId']),
  saveDetail: command('sda_save_detail', ['detail']),
  getSettings: command('sda_get_settings'),
  saveSettings: command('sda_save_settings', ['settings']),
  listTemplates: command('sda_list_templates', ['profileId']),
  toggleFavourite: command('sda_toggle_favourite', ['profileId', 'templateId']),
  updateTemplateBody: command('sda_update_template_body', ['templateId', 'body']),
  savePlaceholderMap: command('sda_save_placeholder_map', ['templateId', 'map']),
  listPlaceholderCatalog: command('sda_list_placeholder_catalog'),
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
  toggleFavourite: (profileId: string, templateId: string) => commands.toggleFavourite<boolean>({ profileId, templateId }),
  updateTemplateBody: (templateId: string, body: string) => commands.updateTemplateBody<SdaTemplate>({ templateId, body }),
  savePlaceholderMap: (templateId: string, map: Record<string, PlaceholderMapping>) =>
    commands.savePlaceholderMap<SdaTemplate>({ templateId, map }),
  listPlaceholderCatalog: () => commands.listPlaceholderCatalog<FieldEntry[]>(noArgs),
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
