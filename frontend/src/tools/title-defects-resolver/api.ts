// The title defects resolver's commands (`tdr_*`): the defect register's set
// under the tool's prefix, then its own (deleting a defect, the push actions
// into the other tools and the archive search), each declared with its
// argument keys in the back end's order, and the records only it carries,
// as the back end describes them.
import { command } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type * as records from '../../api/generated/records'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type { ArchiveEntry, ArchiveFilter, ComputedOnRead, PushResult } from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type TitleDefect = records.TitleDefect

/**
 * A matter's record. The back end fills `wip`, `recent_documents` and
 * `suggestions` on every read and takes a saved record without them.
 */
export type TdrDetail = Omit<records.TdrMatterDetail, ComputedOnRead> & Partial<Pick<records.TdrMatterDetail, ComputedOnRead>>

export type TdrPushAction = records.TdrPushAction

const register = defectRegisterCommands<RegisterRecords<TdrDetail>>('tdr')
const commands = {
  deleteDefect: command('tdr_delete_defect', ['id']),
  listPushActions: command('tdr_list_push_actions', ['matterId', 'defectId']),
  executePush: command('tdr_execute_push', ['matterId', 'actionId']),
  searchArchive: command('tdr_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
}

export const tdrApi = {
  ...register,
  deleteDefect: (id: string): Promise<void> => commands.deleteDefect({ id }),
  listPushActions: (matterId: string, defectId: string | null): Promise<TdrPushAction[]> => commands.listPushActions({ matterId, defectId }),
  executePush: (matterId: string, actionId: string): Promise<PushResult> => commands.executePush({ matterId, actionId }),
  searchArchive: (filter: ArchiveFilter, viewerProfileId: string | null, viewerIsMaster: boolean): Promise<ArchiveEntry[]> =>
    commands.searchArchive({ filter, viewerProfileId, viewerIsMaster }),
}
