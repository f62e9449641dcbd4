// The farm tool's commands (`aft_*`), all but the defect events list: the defect
// register's set under the farm's prefix, then the farm's own (the holding's
// entitlements, the document's versions, the checklist rows, stored
// resolutions and their pushes, the template library's own rows, versions
// and favourites, firm Word uploads, batches and the archive search as the
// viewer sees it), each declared with its argument keys in the back end's
// order, and the records only the farm carries, as the back end describes
// them. Some have no screen yet; they are here so that every screen reaches
// the back end through this one object.
import { command, noArgs } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type * as records from '../../api/generated/records'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type {
  ArchiveEntry, ArchiveFilter, GeneratedDocument, LibraryEntry, PushResult, Resolution, TemplateUploadResult,
} from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type FarmDefect = records.FarmTrans

export type LpisParcel = records.LpisParcel
export type BpsEntitlement = records.BpsEntitlement
export type EntitlementsInfo = records.EntitlementsInfo
export type AftValidationIssue = records.AftValidationIssue
export type AftEntitlementsValidation = records.AftEntitlementsValidation
export type InvestigationItem = records.InvestigationItem
export type AftTemplate = records.AftTemplate
export type AftTemplateVersion = records.TemplateVersion
export type AftVersion = records.AftVersion
export type DetectedPlaceholder = records.DetectedPlaceholder
export type FarmBatchGenerateResult = records.FarmBatchGenerateResult

/** A matter's farm record: every key is read and sent. */
export type AftDetail = records.AftMatterDetail

const register = defectRegisterCommands<RegisterRecords<AftDetail>>('aft')
const commands = {
  getEntitlements: command('aft_get_entitlements', ['matterId']),
  saveEntitlements: command('aft_save_entitlements', ['matterId', 'entitlements']),
  validateEntitlements: command('aft_validate_entitlements', ['matterId']),
  listVersions: command('aft_list_versions', ['matterId']),
  saveVersion: command('aft_save_version', ['matterId', 'label']),
  listInvestigationItems: command('aft_list_investigation_items', ['matterId']),
  saveInvestigationItem: command('aft_save_investigation_item', ['item']),
  bulkSaveInvestigationItems: command('aft_bulk_save_investigation_items', ['items']),
  getDefect: command('aft_get_defect', ['id']),
  listCommonLibrary: command('aft_list_common_library'),
  deleteScenario: command('aft_delete_scenario', ['id']),
  saveResolution: command('aft_save_resolution', ['resolution']),
  pushToRot: command('aft_push_to_rot', ['matterId', 'defectId']),
  pushUndertaking: command('aft_push_undertaking', ['matterId', 'resolutionId']),
  pushSpecialCondition: command('aft_push_special_condition', ['matterId', 'resolutionId']),
  getTemplate: command('aft_get_template', ['id']),
  upsertTemplate: command('aft_upsert_template', ['template']),
  deleteTemplate: command('aft_delete_template', ['id']),
  toggleFavourite: command('aft_toggle_favourite', ['profileId', 'templateId']),
  saveTemplateVersion: command('aft_save_template_version', ['templateId', 'label']),
  uploadDocxTemplate: command('aft_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  detectPlaceholders: command('aft_detect_placeholders', ['templateId']),
  batchGenerate: command('aft_batch_generate', ['input']),
  getPreviewHtml: command('aft_get_preview_html', ['matterId']),
  getGeneratedDocument: command('aft_get_generated_document', ['id']),
  searchArchive: command('aft_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
}

export const aftApi = {
  ...register,
  getEntitlements: (matterId: string): Promise<EntitlementsInfo> => commands.getEntitlements({ matterId }),
  saveEntitlements: (matterId: string, entitlements: EntitlementsInfo): Promise<EntitlementsInfo> =>
    commands.saveEntitlements({ matterId, entitlements }),
  validateEntitlements: (matterId: string): Promise<AftEntitlementsValidation> => commands.validateEntitlements({ matterId }),
  /** The matter's saved versions of its farm document, newest first. */
  listVersions: (matterId: string): Promise<AftVersion[]> => commands.listVersions({ matterId }),
  saveVersion: (matterId: string, label: string): Promise<AftVersion> => commands.saveVersion({ matterId, label }),
  listInvestigationItems: (matterId: string): Promise<InvestigationItem[]> => commands.listInvestigationItems({ matterId }),
  saveInvestigationItem: (item: InvestigationItem): Promise<InvestigationItem> => commands.saveInvestigationItem({ item }),
  bulkSaveInvestigationItems: (items: InvestigationItem[]): Promise<InvestigationItem[]> => commands.bulkSaveInvestigationItems({ items }),
  getDefect: (id: string): Promise<FarmDefect> => commands.getDefect({ id }),
  listCommonLibrary: (): Promise<LibraryEntry[]> => commands.listCommonLibrary(noArgs),
  /** An id that names no scenario changes nothing and is no error. */
  deleteScenario: (id: string): Promise<void> => commands.deleteScenario({ id }),
  saveResolution: (resolution: Resolution): Promise<Resolution> => commands.saveResolution({ resolution }),
  pushToRot: (matterId: string, defectId: string): Promise<PushResult> => commands.pushToRot({ matterId, defectId }),
  pushUndertaking: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushUndertaking({ matterId, resolutionId }),
  pushSpecialCondition: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushSpecialCondition({ matterId, resolutionId }),
  getTemplate: (id: string): Promise<AftTemplate> => commands.getTemplate({ id }),
  upsertTemplate: (template: AftTemplate): Promise<AftTemplate> => commands.upsertTemplate({ template }),
  deleteTemplate: (id: string): Promise<void> => commands.deleteTemplate({ id }),
  /** Answers whether the template is now the profile's favourite. */
  toggleFavourite: (profileId: string, templateId: string): Promise<boolean> => commands.toggleFavourite({ profileId, templateId }),
  saveTemplateVersion: (templateId: string, label: string): Promise<AftTemplateVersion> => commands.saveTemplateVersion({ templateId, label }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string): Promise<TemplateUploadResult> =>
    commands.uploadDocxTemplate({ fileName, contentBase64, title, category }),
  detectPlaceholders: (templateId: string): Promise<DetectedPlaceholder[]> => commands.detectPlaceholders({ templateId }),
  /** The back end takes the batch as one record. */
  batchGenerate: (matterId: string, templateIds: string[], actorProfileId: string | null = null): Promise<FarmBatchGenerateResult> =>
    commands.batchGenerate({ input: { matter_id: matterId, template_ids: templateIds, actor_profile_id: actorProfileId } }),
  getPreviewHtml: (matterId: string): Promise<{ html: string }> => commands.getPreviewHtml({ matterId }),
  getGeneratedDocument: (id: string): Promise<GeneratedDocument> => commands.getGeneratedDocument({ id }),
  /** The viewer is the back end's signed-in session; the page's claim about it is sent and not trusted. */
  searchArchive: (filter: ArchiveFilter, viewerProfileId: string | null, viewerIsMaster: boolean): Promise<ArchiveEntry[]> =>
    commands.searchArchive({ filter, viewerProfileId, viewerIsMaster }),
}
