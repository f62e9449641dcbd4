// The farm tool's commands (`aft_*`) that its screens call: the defect
// register's set under the farm's prefix, then the farm's own (the holding's
// entitlements, stored resolutions and their pushes, firm Word uploads and
// the archive search as the viewer sees it), each declared with its argument
// keys in the back end's order, and the records only the farm carries, as
// the back end describes them.
import { command } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type * as records from '../../api/generated/records'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type { ArchiveEntry, ArchiveFilter, PushResult, Resolution, TemplateUploadResult } from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type FarmDefect = records.FarmTrans

export type LpisParcel = records.LpisParcel
export type BpsEntitlement = records.BpsEntitlement
export type EntitlementsInfo = records.EntitlementsInfo
export type AftValidationIssue = records.AftValidationIssue
export type AftEntitlementsValidation = records.AftEntitlementsValidation

/** A matter's farm record: every key is read and sent. */
export type AftDetail = records.AftMatterDetail

const register = defectRegisterCommands<RegisterRecords<AftDetail>>('aft')
const commands = {
  getEntitlements: command('aft_get_entitlements', ['matterId']),
  saveEntitlements: command('aft_save_entitlements', ['matterId', 'entitlements']),
  validateEntitlements: command('aft_validate_entitlements', ['matterId']),
  saveResolution: command('aft_save_resolution', ['resolution']),
  pushToRot: command('aft_push_to_rot', ['matterId', 'defectId']),
  pushUndertaking: command('aft_push_undertaking', ['matterId', 'resolutionId']),
  pushSpecialCondition: command('aft_push_special_condition', ['matterId', 'resolutionId']),
  uploadDocxTemplate: command('aft_upload_docx_template', ['fileName', 'contentBase64', 'title', 'category']),
  searchArchive: command('aft_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
}

export const aftApi = {
  ...register,
  getEntitlements: (matterId: string): Promise<EntitlementsInfo> => commands.getEntitlements({ matterId }),
  saveEntitlements: (matterId: string, entitlements: EntitlementsInfo): Promise<EntitlementsInfo> =>
    commands.saveEntitlements({ matterId, entitlements }),
  validateEntitlements: (matterId: string): Promise<AftEntitlementsValidation> => commands.validateEntitlements({ matterId }),
  saveResolution: (resolution: Resolution): Promise<Resolution> => commands.saveResolution({ resolution }),
  pushToRot: (matterId: string, defectId: string): Promise<PushResult> => commands.pushToRot({ matterId, defectId }),
  pushUndertaking: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushUndertaking({ matterId, resolutionId }),
  pushSpecialCondition: (matterId: string, resolutionId: string): Promise<PushResult> => commands.pushSpecialCondition({ matterId, resolutionId }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string): Promise<TemplateUploadResult> =>
    commands.uploadDocxTemplate({ fileName, contentBase64, title, category }),
  /** The viewer is the back end's signed-in session; the page's claim about it is sent and not trusted. */
  searchArchive: (filter: ArchiveFilter, viewerProfileId: string | null, viewerIsMaster: boolean): Promise<ArchiveEntry[]> =>
    commands.searchArchive({ filter, viewerProfileId, viewerIsMaster }),
}
