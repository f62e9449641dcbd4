// The title defects resolver's commands (`tdr_*`): the defect register's set
// under the tool's prefix, then its own (deleting a defect, the push actions
// into the other tools and the archive search), each declared with its
// argument keys in the back end's order, and the records only it carries.
import { command } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type {
  ArchiveEntry, ArchiveFilter, GeneratedDocument, PushResult, RegisterDefect, RegisterDetail, WipSummaryCounts,
} from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type TitleDefect = RegisterDefect

/**
 * A matter's record. The back end fills `wip`, `recent_documents` and
 * `suggestions` on every read and takes a saved record without them.
 */
export interface TdrDetail extends RegisterDetail {
  wip?: WipSummaryCounts
  recent_documents?: GeneratedDocument[]
  suggestions?: { template_id: string; template_key: string; title: string; reason: string; priority: number }[]
}

export interface PushAction {
  id: string
  target_tool: string
  action_type: string
  label: string
  description: string
  defect_id: string | null
  enabled: boolean
}

const register = defectRegisterCommands<RegisterRecords<TdrDetail>>('tdr')
const commands = {
  deleteDefect: command('tdr_delete_defect', ['id']),
  listPushActions: command('tdr_list_push_actions', ['matterId', 'defectId']),
  executePush: command('tdr_execute_push', ['matterId', 'actionId']),
  searchArchive: command('tdr_search_archive', ['filter']),
}

export const tdrApi = {
  ...register,
  deleteDefect: (id: string): Promise<void> => commands.deleteDefect({ id }),
  listPushActions: (matterId: string, defectId: string | null): Promise<PushAction[]> => commands.listPushActions({ matterId, defectId }),
  executePush: (matterId: string, actionId: string): Promise<PushResult> => commands.executePush({ matterId, actionId }),
  searchArchive: (filter: ArchiveFilter): Promise<ArchiveEntry[]> => commands.searchArchive({ filter }),
}
