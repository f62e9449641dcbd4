// The diary workspace's state: the matter, the working copy of its diary
// document (the shared tool document on the page's autosave), and the
// signed-in profile. Opening a matter
// synchronises its automatic deadlines and reads the document again.
import { useCallback, useEffect, useMemo, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import type { Matter } from '../../api/matters'
import type { Viewer } from '../../api/session'
import { useToolDocument, workspaceContext } from '../../components/tool/useToolDocument'
import { failToast, reasonToast } from '../../lib/failToast'
import type { SaveStatus } from '../../lib/useAutosave'
import { useSession } from '../../providers/ProfileProvider'
import { ddApi, type DdMatterDetail } from './api'
import { defaultDetail } from './model'

export interface DdState {
  matterId: string
  matter: Matter | null
  detail: DdMatterDetail | null
  saveStatus: SaveStatus
  loading: boolean
  error: string | null
  actor: string | null
  viewer: Viewer | null
  syncing: boolean
  updateDetail: (change: (d: DdMatterDetail) => DdMatterDetail) => void
  /** Saves an edit still waiting for its autosave, before an action on the stored diary. */
  saveWaitingEdit: () => Promise<void>
  /** After an action changed the stored diary (its answer, where it answers the diary, shown at once). */
  refreshDetail: (answered?: DdMatterDetail | null) => Promise<void>
  resync: () => Promise<void>
}

const workspace = workspaceContext<DdState>('useDd', 'DdProvider')
export const useDd = workspace.useWorkspace

// A failed action shows its fixed text, the back end's reason beneath it.
export { failToast, reasonToast }

export const ddKeys = {
  detail: (matterId: string) => ['deadline-diary', matterId] as const,
  audit: (matterId: string) => ['deadline-diary-audit', matterId] as const,
  versions: (matterId: string) => ['deadline-diary-versions', matterId] as const,
  issues: ['deadline-diary-issues'] as const,
  reminders: (v: Viewer | null, pendingOnly = true) => ['deadline-diary-reminders', v?.viewerProfileId, v?.viewerIsMaster, pendingOnly] as const,
  settings: ['deadline-diary-settings'] as const,
  /** The roots of every list drawn from the deadlines. */
  deadlineLists: [
    ['deadline-diary-calendar'], ['deadline-diary-critical-path'], ['deadline-diary-reminders'],
    ['deadline-diary-list'], ['deadline-diary-dashboard-stats'], ['deadline-diary-search'],
  ] as const,
}

const SAVE_DELAY_MS = 600

const readDetail = (matterId: string) => ddApi.getDetail(matterId)
// The diary answers its save without the derived parts: the stored document is read back.
const saveDetail = async (d: DdMatterDetail) => {
  await ddApi.saveDetail(d)
  return ddApi.getDetail(d.matter_id)
}

export function DdProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const session = useSession()
  const viewer = useMemo<Viewer | null>(() => (session ? { viewerProfileId: session.profileId, viewerIsMaster: session.isMaster } : null), [session])
  const onError = useCallback((err: unknown) => reasonToast('Save failed', err), [])
  const doc = useToolDocument<DdMatterDetail>({ keyRoot: 'deadline-diary', matterId, read: readDetail, save: saveDetail, delayMs: SAVE_DELAY_MS, onError, loadFailedText: 'Failed to load matter' })

  // An action that changed the diary also wrote to its audit trail, and the
  // lists drawn from the deadlines (this matter's calendar and critical path,
  // the reminders, the firm's diary and its figures) read it again: each is
  // cached apart, and would go on showing the deadlines from before. The
  // action was made whether or not the diary's own read after it goes
  // through, so the lists are read again even when that read fails.
  const { refreshDetail: refreshDocument } = doc
  const refreshDetail = useCallback(async (answered?: DdMatterDetail | null) => {
    try {
      await refreshDocument(answered)
    } finally {
      await Promise.all([ddKeys.audit(matterId), ...ddKeys.deadlineLists].map((queryKey) => queryClient.invalidateQueries({ queryKey })))
    }
  }, [refreshDocument, queryClient, matterId])

  const sync = useQuery({
    queryKey: ['deadline-diary-sync', matterId],
    queryFn: async () => {
      try {
        await ddApi.syncMatter(matterId)
      } catch (err) {
        reasonToast('Failed to sync matter deadlines', err)
      }
      // The sync answers its counts, not the diary: a read failing after it is
      // the workspace's failed read, and the lists drawn from the deadlines
      // are still read again.
      await refreshDetail(null)
      return Date.now()
    },
    enabled: !!matterId && !doc.loading,
    staleTime: Infinity,
    gcTime: 0,
    retry: false,
  })
  const resync = useCallback(async () => { await sync.refetch() }, [sync])
  useEffect(() => () => { queryClient.removeQueries({ queryKey: ['deadline-diary-sync', matterId] }) }, [queryClient, matterId])

  const detail = doc.detail ?? (doc.loading || doc.error ? null : defaultDetail(matterId))
  const state = useMemo<DdState>(() => ({
    matterId,
    matter: doc.matter,
    detail,
    saveStatus: doc.saveStatus,
    loading: doc.loading,
    error: doc.error,
    actor: session?.profileId ?? null,
    viewer,
    syncing: sync.isFetching,
    updateDetail: doc.updateDetail,
    saveWaitingEdit: doc.saveWaitingEdit,
    refreshDetail,
    resync,
  }), [matterId, doc.matter, detail, doc.saveStatus, doc.loading, doc.error, session?.profileId, viewer, sync.isFetching, doc.updateDetail, doc.saveWaitingEdit, refreshDetail, resync])

  return <workspace.Provider value={state}>{children}</workspace.Provider>
}
