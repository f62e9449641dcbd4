// The will drafter's commands (`wd_*`): each declared with its argument keys
// in the back end's order; the typed wrappers and the records they carry are
// the drafting tools' shared ones.
import { command } from '../../api/command'
import { draftingApi, type DraftingCommands } from '../../components/drafting/records'

const commands: DraftingCommands = {
  getSettings: command('wd_get_settings'),
  saveSettings: command('wd_save_settings', ['settings']),
  listTemplates: command('wd_list_templates', ['profileId']),
  toggleFavourite: command('wd_toggle_favourite', ['profileId', 'templateId']),
  updateTemplateBody: command('wd_update_template_body', ['templateId', 'body']),
  restoreTemplateDefault: command('wd_restore_template_default', ['templateId']),
  uploadDocxTemplate: command('wd_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  replaceTemplateDocx: command('wd_replace_template_docx', ['templateId', 'fileName', 'contentBase64']),
  savePlaceholderMap: command('wd_save_placeholder_map', ['templateId', 'map']),
  listAvailableFields: command('wd_list_available_fields', ['matterId']),
  listPlaceholderCatalog: command('wd_list_placeholder_catalog'),
  previewDocument: command('wd_preview_document', ['matterId', 'templateId', 'draftHtml']),
  previewCustomBlank: command('wd_preview_custom_blank', ['matterId', 'draftHtml']),
  generateDocument: command('wd_generate_document', ['input']),
  generateCustomBlank: command('wd_generate_custom_blank', ['input']),
  batchGenerate: command('wd_batch_generate', ['input']),
  listGenerated: command('wd_list_generated', ['matterId']),
  searchArchive: command('wd_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listAuditLog: command('wd_list_audit_log', ['matterId']),
  exportDocumentFile: command('wd_export_document_file', ['letterId', 'format', 'outputPath']),
  exportBundle: command('wd_export_bundle', ['matterId']),
  getDetail: command('wd_get_detail', ['matterId']),
  saveDetail: command('wd_save_detail', ['detail']),
  loadSampleData: command('wd_load_sample_data', ['matterId']),
  recomputeWarnings: command('wd_recompute_warnings', ['detail']),
  computeIntestacy: command('wd_compare_intestacy', ['detail']),
  computeSmallGiftExemption: command('wd_calculate_gifts', ['giftsList']),
  computePlanningSummary: command('wd_get_planning_summary', ['detail']),
  getWizardState: command('wd_get_wizard_state', ['matterId']),
  saveWizardStep: command('wd_save_wizard_step', ['matterId', 'step', 'wizardState']),
  advanceWizard: command('wd_advance_wizard', ['matterId', 'detail']),
  saveDraftVersion: command('wd_save_draft_version', ['matterId', 'label', 'detail', 'actorProfileId']),
  listDraftVersions: command('wd_list_draft_versions', ['matterId']),
  restoreDraftVersion: command('wd_restore_draft_version', ['versionId']),
  pushToInheritanceTax: command('wd_push_to_inheritance_tax', ['matterId', 'confirm']),
  getExecution: command('wd_get_execution', ['documentId']),
  saveExecution: command('wd_save_execution', ['record']),
}

export const wdApi = draftingApi(commands)
