// The diary workspace's state: the matter, the working copy of its diary
// document with its autosave, and the signed-in profile. Opening a matter
// synchronises its automatic deadlines and reads the document again.
import { createContext, useCallback, useContext, useEffect, useMemo, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import type { Matter } from '../../api/matters'
import type { Viewer } from '../../api/session'
import { errorText } from '../../lib/errorText'
import { useMatterRecord } from '../../lib/matterQueries'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'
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
  refreshDetail: () => Promise<void>
  resync: () => Promise<void>
}

const Ctx = createContext<DdState | null>(null)

export function useDd(): DdState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useDd must be used within DdProvider')
  return state
}

/** A failed action: the back end's reason, else the fixed text. */
export function failToast(text: string, err?: unknown) {
  toast.error(err === undefined ? text : errorText(err, text))
}

export const ddKeys = {
  detail: (matterId: string) => ['deadline-diary', matterId] as const,
  audit: (matterId: string) => ['deadline-diary-audit', matterId] as const,
  versions: (matterId: string) => ['deadline-diary-versions', matterId] as const,
  issues: ['deadline-diary-issues'] as const,
  reminders: (v: Viewer | null, pendingOnly = true) => ['deadline-diary-reminders', v?.viewerProfileId, v?.viewerIsMaster, pendingOnly] as const,
  settings: ['deadline-diary-settings'] as const,
}

const SAVE_DELAY_MS = 600

export function DdProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const matter = useMatterRecord(matterId).data ?? null
  const session = useSession()
  const viewer = useMemo<Viewer | null>(() => (session ? { viewerProfileId: session.profileId, viewerIsMaster: session.isMaster } : null), [session])
  const stored = useQuery({ queryKey: ddKeys.detail(matterId), queryFn: () => ddApi.getDetail(matterId), enabled: !!matterId, staleTime: Infinity })
  const save = useCallback(async (d: DdMatterDetail) => {
    await ddApi.saveDetail(d)
    const fresh = await ddApi.getDetail(d.matter_id)
    queryClient.setQueryData(ddKeys.detail(matterId), fresh)
    return fresh
  }, [queryClient, matterId])
  const onError = useCallback((err: unknown) => failToast('Save failed', err), [])
  const { value, status, load, edit } = useAutosave(save, { source: stored.data, delayMs: SAVE_DELAY_MS, onError })

  const refreshDetail = useCallback(async () => {
    const fresh = await queryClient.fetchQuery({ queryKey: ddKeys.detail(matterId), queryFn: () => ddApi.getDetail(matterId), staleTime: 0 })
    load(fresh)
    await queryClient.invalidateQueries({ queryKey: ddKeys.audit(matterId) })
  }, [queryClient, matterId, load])

  const sync = useQuery({
    queryKey: ['deadline-diary-sync', matterId],
    queryFn: async () => {
      try {
        await ddApi.syncMatter(matterId)
      } catch (err) {
        failToast('Failed to sync matter deadlines', err)
      }
      await refreshDetail()
      return Date.now()
    },
    enabled: !!matterId && !stored.isLoading,
    staleTime: Infinity,
    gcTime: 0,
    retry: false,
  })
  const resync = useCallback(async () => { await sync.refetch() }, [sync])
  useEffect(() => () => { queryClient.removeQueries({ queryKey: ['deadline-diary-sync', matterId] }) }, [queryClient, matterId])

  const detail = value ?? (stored.isLoading || stored.error ? null : defaultDetail(matterId))
  const state = useMemo<DdState>(() => ({
    matterId,
    matter,
    detail,
    saveStatus: status,
    loading: stored.isLoading && !value,
    error: stored.error ? errorText(stored.error, 'Failed to load matter') : null,
    actor: session?.profileId ?? null,
    viewer,
    syncing: sync.isFetching,
    updateDetail: edit,
    refreshDetail,
    resync,
  }), [matterId, matter, detail, status, stored.isLoading, value, stored.error, session?.profileId, viewer, sync.isFetching, edit, refreshDetail, resync])

  return <Ctx.Provider value={state}>{children}</Ctx.Provider>
}
