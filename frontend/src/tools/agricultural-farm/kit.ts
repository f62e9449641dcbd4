// The farm tool on the defect register's screens: its id and mark, its
// commands, its archive search as the signed-in viewer asks it, its own
// words over the stored statuses, and a failure shown as the action's own
// text alone (the farm's screens never show the back end's words).
import type { DefectRegisterKit } from '../../components/defectRegister/kit'
import { fixedToast } from '../../lib/failToast'
import { aftApi, type AftDetail } from './api'
import { DEFAULT_DISCLAIMER, statusWords, TOOL_ID } from './rules'

export const farmKit: DefectRegisterKit<AftDetail> = {
  toolId: TOOL_ID,
  mark: 'aft',
  api: aftApi,
  searchArchive: (filter, viewer) => aftApi.searchArchive(filter, viewer.profileId, viewer.isMaster),
  statuses: statusWords,
  defaultDisclaimer: DEFAULT_DISCLAIMER,
  fail: fixedToast,
  importsChecklist: true,
  archiveRetried: true,
  templatesNeedViewer: true,
}
