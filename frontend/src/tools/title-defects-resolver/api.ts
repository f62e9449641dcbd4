// The title defects resolver's commands (`tdr_*`): the defect register's set
// under the tool's prefix, then its own (the push actions into the other
// tools and the requisitions sync, the common library as the resolver shows
// it, and the archive search), each declared with its argument keys in the
// back end's order, and the records only it carries, as the back end
// describes them.
import { command, noArgs } from '../../api/command'
import { defectRegisterCommands } from '../../api/defectRegister'
import type * as records from '../../api/generated/records'
import type { RegisterRecords } from '../../components/defectRegister/commands'
import type { ArchiveEntry, ArchiveFilter, ComputedOnRead, PushResult, RiskLevel } from '../../components/defectRegister/types'

export type * from '../../components/defectRegister/types'
export type TitleDefect = records.TitleDefect

/**
 * A matter's record. The back end fills `wip`, `recent_documents` and
 * `suggestions` on every read and takes a saved record without them.
 */
export type TdrDetail = Omit<records.TdrMatterDetail, ComputedOnRead> & Partial<Pick<records.TdrMatterDetail, ComputedOnRead>>

export type TdrPushAction = records.TdrPushAction

/** A common library entry in the resolver's own shape. */
export interface TdrLibraryEntry {
  id: string
  category: string
  title: string
  description: string
  typical_risk: RiskLevel
  investigation_steps: string[]
  resolution_options: string[]
  sort_order: number
  created_at: string
  updated_at: string
}

/** The resolver offers the start of an entry's remedy text as its one option. */
export function toLibraryEntry(e: records.CommonLibraryEntry): TdrLibraryEntry {
  const option = Array.from(e.body_template).slice(0, 200).join('')
  return {
    id: e.id, category: e.category, title: e.title, description: e.description, typical_risk: 'medium',
    investigation_steps: [], resolution_options: option ? [option] : [], sort_order: e.sort_order,
    created_at: e.created_at, updated_at: e.updated_at,
  }
}

const register = defectRegisterCommands<RegisterRecords<TdrDetail>>('tdr')
const commands = {
  listPushActions: command('tdr_list_push_actions', ['matterId', 'defectId']),
  executePush: command('tdr_execute_push', ['matterId', 'actionId']),
  syncToRot: command('tdr_sync_to_rot', ['matterId']),
  listLibrary: command('tdr_list_common_library'),
  searchArchive: command('tdr_search_archive', ['filter', 'viewerProfileId', 'viewerIsMaster']),
}

export const tdrApi = {
  ...register,
  listPushActions: (matterId: string, defectId: string | null): Promise<TdrPushAction[]> => commands.listPushActions({ matterId, defectId }),
  executePush: (matterId: string, actionId: string): Promise<PushResult> => commands.executePush({ matterId, actionId }),
  /** Links each of the matter's live defects to the requisitions checklist; the answer says how many. */
  syncToRot: (matterId: string): Promise<PushResult> => commands.syncToRot({ matterId }),
  listLibrary: async (): Promise<TdrLibraryEntry[]> =>
    (await commands.listLibrary<records.CommonLibraryEntry[]>(noArgs)).map(toLibraryEntry),
  searchArchive: (filter: ArchiveFilter, viewerProfileId: string | null, viewerIsMaster: boolean): Promise<ArchiveEntry[]> =>
    commands.searchArchive({ filter, viewerProfileId, viewerIsMaster }),
}
