// The separation tool's commands (`fls_*`): each declared with its argument keys
// in the back end's order (the drafting tools' set, and the court
// documents of its own); the typed wrappers and the records they carry are
// the drafting tools' shared ones.
import { command } from '../../api/command'
import { draftingApi, type DraftingCommands, type ExportResult } from '../../components/drafting/records'

const commands: DraftingCommands = {
  getSettings: command('fls_get_settings'),
  saveSettings: command('fls_save_settings', ['settings']),
  listTemplates: command('fls_list_templates', ['profileId']),
  toggleFavourite: command('fls_toggle_favourite', ['profileId', 'templateId']),
  updateTemplateBody: command('fls_update_template_body', ['templateId', 'body']),
  restoreTemplateDefault: command('fls_restore_template_default', ['templateId']),
  uploadDocxTemplate: command('fls_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  replaceTemplateDocx: command('fls_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  savePlaceholderMap: command('fls_save_placeholder_map', ['templateId', 'map']),
  listAvailableFields: command('fls_list_available_fields', ['matterId']),
  listPlaceholderCatalog: command('fls_list_placeholder_catalog'),
  previewDocument: command('fls_preview_document', ['matterId', 'templateId', 'draftHtml']),
  previewCustomBlank: command('fls_preview_custom_blank', ['matterId', 'draftHtml']),
  generateDocument: command('fls_generate_document', ['input']),
  generateCustomBlank: command('fls_generate_custom_blank', ['input']),
  batchGenerate: command('fls_batch_generate', ['input']),
  listGenerated: command('fls_list_generated', ['matterId']),
  searchArchive: command('fls_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listAuditLog: command('fls_list_audit_log', ['matterId']),
  exportDocumentFile: command('fls_export_document_file', ['letterId', 'format', 'outputPath']),
  exportBundle: command('fls_export_bundle', ['matterId']),
  getDetail: command('fls_get_detail', ['matterId']),
  saveDetail: command('fls_save_detail', ['detail']),
  loadSampleData: command('fls_load_sample_data', ['matterId']),
  recomputeWarnings: command('fls_recompute_warnings', ['detail']),
  computeIntestacy: command('fls_compare_intestacy', ['detail']),
  computeSmallGiftExemption: command('fls_calculate_gifts', ['giftsList']),
  computePlanningSummary: command('fls_get_planning_summary', ['detail']),
  getWizardState: command('fls_get_wizard_state', ['matterId']),
  saveWizardStep: command('fls_save_wizard_step', ['matterId', 'step', 'wizardState']),
  advanceWizard: command('fls_advance_wizard', ['matterId', 'detail']),
  saveDraftVersion: command('fls_save_draft_version', ['matterId', 'label', 'detail', 'actorProfileId']),
  listDraftVersions: command('fls_list_draft_versions', ['matterId']),
  restoreDraftVersion: command('fls_restore_draft_version', ['versionId']),
  pushToInheritanceTax: command('fls_push_to_inheritance_tax', ['matterId', 'confirm']),
  getExecution: command('fls_get_execution', ['documentId']),
  saveExecution: command('fls_save_execution', ['record']),
}

export const flsApi = draftingApi(commands)

/** The two court documents, each as PDF or Word. */
export type CourtExportType = 'consent_order_pdf' | 'consent_order_docx' | 'mediation_referral_pdf' | 'mediation_referral_docx'

const court = { exportCourtDocument: command('fls_export_court_document', ['matterId', 'exportType']) }

export const exportCourtDocument = (matterId: string, exportType: CourtExportType): Promise<ExportResult> =>
  court.exportCourtDocument({ matterId, exportType })
