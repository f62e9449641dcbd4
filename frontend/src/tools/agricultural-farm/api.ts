// The farm tool's commands (`aft_*`) that its screens call: the defect
// register's set under the farm's prefix, then the farm's own (the holding's
// entitlements, stored resolutions and their pushes, firm Word uploads and
// the archive search as the viewer sees it), each declared with its argument
// keys in the back end's order, and the records only the farm carries.
import { command } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type {
  ArchiveEntry, ArchiveFilter, PushResult, RegisterDefect, RegisterDetail, Resolution, TemplateUploadResult, WipSummaryCounts,
} from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type FarmDefect = RegisterDefect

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

export interface WipSummary extends WipSummaryCounts {
  total_investigation_items: number
  items_clear: number
  items_with_issues: number
  resolutions_draft: number
  resolutions_pushed: number
}

export interface AftDetail extends RegisterDetail {
  entitlements: EntitlementsInfo
  wip: WipSummary
  recent_documents: { id: string; matter_id: string; template_id: string; template_key: string; title: string; file_path: string | null; created_at: string }[]
  suggestions: { template_id: string; template_key: string; title: string; category: string; reason: string; priority: number }[]
}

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
  validateEntitlements: (matterId: string): Promise<EntitlementValidation> => commands.validateEntitlements({ matterId }),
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
