// The billing workspace's state: the matter's billing document with its
// autosave (only the arrangement is kept from it), the staff and settings
// the tabs share, and the profile that acts.
import { createContext, useCallback, useContext, useMemo, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { useSession } from '../../providers/ProfileProvider'
import { trbApi, type StaffMember, type TrbMatterDetail, type TrbSettings } from './api'
import { TOOL_ID } from './model'
import { reasonToast } from '../../lib/failToast'
import { readEachOpening } from '../../lib/readOnOpening'

// A failed autosave says the back end's reason, as every failure here does.
const saveFailed = (err: unknown) => reasonToast('Save failed', err)
// The document's save stores only the arrangement; the rows are the back
// end's. An arrangement whose save failed is kept over the rows read again.
const keepArrangement = (stored: TrbMatterDetail, typed: TrbMatterDetail): TrbMatterDetail => ({ ...stored, billing: typed.billing })

export interface TbState extends ToolDocument<TrbMatterDetail, never> {
  actor: string | null
  isMaster: boolean
  staff: StaffMember[]
  settings: TrbSettings | null
  /** After a command changed the matter's rows: the document and every WIP figure are read again. */
  refreshAll: () => Promise<void>
}

const Ctx = createContext<TbState | null>(null)

export function useTb(): TbState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useTb must be used within TbProvider')
  return state
}

export const tbKeys = {
  ...toolDocumentKeys(TOOL_ID),
  settings: ['time-billing-settings'] as const,
  staff: ['time-billing-staff'] as const,
  timer: (profileId: string) => ['time-billing-active-timer', profileId] as const,
  wip: ['time-billing-wip'] as const,
  // Under the WIP root, so whatever marks the WIP figures stale marks this one too.
  matterWip: (matterId: string) => ['time-billing-wip', 'matter', matterId] as const,
  dashboard: ['time-billing-dashboard'] as const,
}

/** The billing settings; `fresh`: read again each time the page opens (the settings form). */
export function useTbSettings({ fresh = false }: { fresh?: boolean } = {}) {
  return useQuery({ queryKey: tbKeys.settings, queryFn: trbApi.getSettings, ...(fresh ? readEachOpening : {}) })
}

export function useTbStaff() {
  return useQuery({ queryKey: tbKeys.staff, queryFn: trbApi.listStaff })
}

export function TbProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const session = useSession()
  const doc = useToolDocument({ keyRoot: TOOL_ID, matterId, read: trbApi.getDetail, save: trbApi.saveDetail, delayMs: 1500, onError: saveFailed, keepEdit: keepArrangement })
  const staff = useTbStaff().data ?? []
  const settings = useTbSettings().data ?? null
  const { refreshDetail, saveWaitingEdit } = doc
  // The reload replaces the working copy: an arrangement typed on another tab
  // and still waiting for its autosave is stored first, or it would be lost.
  // When that save fails (told by the autosave's toast) the command was still
  // made: the arrangement stays on screen and waiting, laid over the rows read.
  const refreshAll = useCallback(async () => {
    await saveWaitingEdit().catch(() => undefined)
    // The commands on the rows answer the row, not the document: it is read
    // again, and a read failing then does not tell the command as failed.
    await refreshDetail(null)
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: tbKeys.wip }),
      queryClient.invalidateQueries({ queryKey: tbKeys.dashboard }),
    ])
  }, [saveWaitingEdit, refreshDetail, queryClient])
  const actor = session?.profileId ?? null
  const isMaster = session?.isMaster ?? false
  const value = useMemo<TbState>(() => ({ ...doc, actor, isMaster, staff, settings, refreshAll }), [doc, actor, isMaster, staff, settings, refreshAll])
  return <Ctx.Provider value={value}>{children}</Ctx.Provider>
}
