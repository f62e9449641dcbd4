// The farm tool on the defect register's screens: its id and mark, its
// commands and its archive search as the signed-in viewer asks it.
import type { DefectRegisterKit } from '../../components/defectRegister/kit'
import { failToast } from '../../lib/failToast'
import { aftApi, type AftDetail } from './api'
import { DEFAULT_DISCLAIMER, TOOL_ID } from './rules'

export const farmKit: DefectRegisterKit<AftDetail> = {
  toolId: TOOL_ID,
  mark: 'aft',
  api: aftApi,
  searchArchive: (filter, viewer) => aftApi.searchArchive(filter, viewer.profileId, viewer.isMaster),
  defaultDisclaimer: DEFAULT_DISCLAIMER,
  fail: failToast,
}
