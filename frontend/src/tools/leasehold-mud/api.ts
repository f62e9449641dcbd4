// The leasehold tool's commands (`lmud_*`): one wrapper per command, each
// declared with its argument keys in the back end's order, and the records
// they carry (as the back end writes them).
import { command, noArgs } from '../../api/command'
import type { PlaceholderMap } from '../../components/tool/toolPage'
import type { ArchiveFilter, ExportResult } from '../../components/tool/documents/records'
import type * as records from '../../api/generated/records'

export type { ArchiveFilter, ExportResult }
export type PreviewResult = records.PreviewResult
export type HtmlResult = records.HtmlResult

export type LmudMode = records.LmudMode
export type ChecklistStatus = records.ChecklistStatus
export type ComplianceStepStatus = records.ComplianceStepStatus
export type QueryStatus = records.QueryStatus
export type ExecutionStepStatus = records.ExecutionStepStatus
export type RiskSeverity = records.RiskSeverity

export type PropertyLink = records.PropertyLink

export type ChecklistItem = records.LeaseholdChecklistItem

export type LeaseReview = records.LeaseReview

export type TrackersState = records.TrackersState

export type ComplianceStep = records.ComplianceStep

export type ComplianceState = records.ComplianceState

export type ApportionmentLine = records.LeaseholdApportionmentLine

export type ApportionmentState = records.ApportionmentState

export type RiskFlag = records.RiskFlag

export type QueryEntry = records.QueryEntry

export type ExtractedClause = records.MudExtractedClause

export type ConstitutionUpload = records.MudConstitutionUpload

export type ExecutionChecklistItem = records.ExecutionChecklistItem

export type LmudMeta = records.LmudMeta

export type GeneratedDocument = records.LeaseholdGeneratedDocument

export type DocumentSuggestion = records.LmudDocumentSuggestion

export type LmudDetail = records.LmudMatterDetail

export type LmudSettings = records.LmudSettings

export type LmudTemplate = records.LmudTemplate

export type TemplateVersion = records.TemplateVersion

export type LmudField = records.LmudFieldEntry

export type BatchResult = records.LeaseholdBatchGenerateResult

export type ArchiveHit = records.LmudArchiveHit

export type AuditEntry = records.LmudAuditLogEntry

export type TemplateUploadResult = records.LmudTemplateUploadResult

export type ConstitutionUploadResult = records.LmudConstitutionUploadResult

export type GenerateInput = records.GenerateDocumentInput

export type BatchGenerateInput = records.BatchGenerateInput

export type CustomBlankInput = records.CustomBlankInput

const commands = {
  getDetail: command('lmud_get_detail', ['matterId']),
  saveDetail: command('lmud_save_detail', ['detail']),
  loadSampleData: command('lmud_load_sample_data', ['matterId']),
  uploadConstitution: command('lmud_upload_constitution', ['matterId', 'fileName', 'contentBase64']),
  calculateLeaseTerm: command('lmud_calculate_lease_term', ['leaseReview']),
  calculateApportionment: command('lmud_calculate_apportionment', ['apportionmentState']),
  recomputeRisks: command('lmud_recompute_risks', ['detail']),
  getSettings: command('lmud_get_settings'),
  saveSettings: command('lmud_save_settings', ['settings']),
  listAvailableFields: command('lmud_list_available_fields', ['matterId']),
  listPlaceholderCatalog: command('lmud_list_placeholder_catalog'),
  listTemplates: command('lmud_list_templates', ['profileId']),
  toggleFavourite: command('lmud_toggle_favourite', ['profileId', 'templateId']),
  updateTemplateBody: command('lmud_update_template_body', ['templateId', 'body']),
  restoreTemplateDefault: command('lmud_restore_template_default', ['templateId']),
  uploadDocxTemplate: command('lmud_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  replaceTemplateDocx: command('lmud_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  savePlaceholderMap: command('lmud_save_placeholder_map', ['templateId', 'map']),
  saveTemplateVersion: command('lmud_save_template_version', ['templateId', 'label']),
  listTemplateVersions: command('lmud_list_template_versions', ['templateId']),
  previewDocument: command('lmud_preview_document', ['matterId', 'templateId', 'draftHtml']),
  previewCustomBlank: command('lmud_preview_custom_blank', ['matterId', 'draftHtml']),
  getPreviewHtml: command('lmud_get_preview_html', ['matterId', 'templateId']),
  generateDocument: command('lmud_generate_document', ['input']),
  generateCustomBlank: command('lmud_generate_custom_blank', ['input']),
  batchGenerate: command('lmud_batch_generate', ['input']),
  listGenerated: command('lmud_list_generated', ['matterId']),
  searchArchive: command('lmud_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listAuditLog: command('lmud_list_audit_log', ['matterId']),
  exportDocumentFile: command('lmud_export_document_file', ['letterId', 'format', 'outputPath']),
  exportBundle: command('lmud_export_bundle', ['matterId']),
}

export const lmudApi = {
  getDetail: (matterId: string): Promise<LmudDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: LmudDetail): Promise<LmudDetail> => commands.saveDetail({ detail }),
  loadSampleData: (matterId: string): Promise<LmudDetail> => commands.loadSampleData({ matterId }),
  uploadConstitution: (matterId: string, fileName: string, contentBase64: string): Promise<ConstitutionUploadResult> =>
    commands.uploadConstitution({ matterId, fileName, contentBase64 }),
  calculateLeaseTerm: (leaseReview: LeaseReview): Promise<LeaseReview> => commands.calculateLeaseTerm({ leaseReview }),
  calculateApportionment: (apportionmentState: ApportionmentState): Promise<ApportionmentState> =>
    commands.calculateApportionment({ apportionmentState }),
  recomputeRisks: (detail: LmudDetail): Promise<RiskFlag[]> => commands.recomputeRisks({ detail }),
  getSettings: (): Promise<LmudSettings> => commands.getSettings(noArgs),
  saveSettings: (settings: LmudSettings): Promise<LmudSettings> => commands.saveSettings({ settings }),
  listAvailableFields: (matterId: string): Promise<LmudField[]> => commands.listAvailableFields({ matterId }),
  listPlaceholderCatalog: (): Promise<LmudField[]> => commands.listPlaceholderCatalog(noArgs),
  listTemplates: (profileId: string | null): Promise<LmudTemplate[]> => commands.listTemplates({ profileId }),
  toggleFavourite: (profileId: string, templateId: string): Promise<boolean> => commands.toggleFavourite({ profileId, templateId }),
  updateTemplateBody: (templateId: string, body: string): Promise<LmudTemplate> => commands.updateTemplateBody({ templateId, body }),
  restoreTemplateDefault: (templateId: string): Promise<LmudTemplate> => commands.restoreTemplateDefault({ templateId }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string): Promise<TemplateUploadResult> =>
    commands.uploadDocxTemplate({ fileName, contentBase64, title, category }),
  replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<TemplateUploadResult> =>
    commands.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
  savePlaceholderMap: (templateId: string, map: PlaceholderMap): Promise<LmudTemplate> => commands.savePlaceholderMap({ templateId, map }),
  saveTemplateVersion: (templateId: string, label: string): Promise<TemplateVersion> => commands.saveTemplateVersion({ templateId, label }),
  listTemplateVersions: (templateId: string): Promise<TemplateVersion[]> => commands.listTemplateVersions({ templateId }),
  previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<PreviewResult> =>
    commands.previewDocument({ matterId, templateId, draftHtml }),
  previewCustomBlank: (matterId: string, draftHtml: string): Promise<PreviewResult> => commands.previewCustomBlank({ matterId, draftHtml }),
  getPreviewHtml: (matterId: string, templateId: string): Promise<HtmlResult> => commands.getPreviewHtml({ matterId, templateId }),
  generateDocument: (input: GenerateInput): Promise<GeneratedDocument> => commands.generateDocument({ input }),
  generateCustomBlank: (input: CustomBlankInput): Promise<GeneratedDocument> => commands.generateCustomBlank({ input }),
  batchGenerate: (input: BatchGenerateInput): Promise<BatchResult> =>
    commands.batchGenerate({ input }),
  listGenerated: (matterId: string): Promise<GeneratedDocument[]> => commands.listGenerated({ matterId }),
  /** The viewer is sent as the page knows it; the back end reads it from its own session. */
  searchArchive: (filter: ArchiveFilter, viewer: { profileId: string; isMaster: boolean }): Promise<ArchiveHit[]> =>
    commands.searchArchive({ filter, viewerProfileId: viewer.profileId, viewerIsMaster: viewer.isMaster }),
  listAuditLog: (matterId: string): Promise<AuditEntry[]> => commands.listAuditLog({ matterId }),
  exportDocumentFile: (letterId: string, format: 'docx' | 'pdf', outputPath: string | null): Promise<ExportResult> =>
    commands.exportDocumentFile({ letterId, format, outputPath }),
  exportBundle: (matterId: string): Promise<ExportResult> => commands.exportBundle({ matterId }),
}
