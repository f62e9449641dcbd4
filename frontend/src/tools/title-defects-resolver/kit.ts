// The title defects resolver on the defect register's screens: its id and
// mark, its commands, the register's own status words, and a failure
// shown as the back end's own text.
import type { DefectRegisterKit } from '../../components/defectRegister/kit'
import { tdrApi, type TdrDetail } from './api'
import { reasonToast } from '../../lib/failToast'
import { DEFAULT_DISCLAIMER, statusWords, TOOL_ID } from './rules'

export const tdrKit: DefectRegisterKit<TdrDetail> = {
  toolId: TOOL_ID,
  mark: 'tdr',
  api: tdrApi,
  // The call names the viewer; the back end answers for its signed-in session.
  searchArchive: (filter, viewer) => tdrApi.searchArchive(filter, viewer.profileId, viewer.isMaster),
  statuses: statusWords,
  defaultDisclaimer: DEFAULT_DISCLAIMER,
  fail: reasonToast,
  importsChecklist: false,
  archiveRetried: false,
  templatesNeedViewer: false,
}
