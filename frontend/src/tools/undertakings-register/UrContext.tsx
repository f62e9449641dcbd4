// The register workspace's state: the matter, the working copy of its
// register document with its autosave, the evaluation of what is stored,
// and the signed-in profile that acts.
import { createContext, useCallback, useContext, useMemo, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import type { Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { useMatterRecord } from '../../lib/matterQueries'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'
import { useSession } from '../../providers/ProfileProvider'
import { urApi, type UrMatterDetail, type UrReadiness } from './api'

export interface UrState {
  matterId: string
  matter: Matter | null
  detail: UrMatterDetail | null
  evaluation: UrReadiness | null
  saveStatus: SaveStatus
  loading: boolean
  error: string | null
  actor: string | null
  updateDetail: (change: (d: UrMatterDetail) => UrMatterDetail) => void
  refreshDetail: () => Promise<void>
}

const Ctx = createContext<UrState | null>(null)

export function useUr(): UrState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useUr must be used within UrProvider')
  return state
}

/** A failed action: its fixed text, with the back end's reason beneath when there is one. */
export function failToast(text: string, err?: unknown) {
  const reason = err === undefined ? text : errorText(err, text)
  if (reason === text) toast.error(text)
  else toast.error(text, { description: reason })
}

export const urKeys = {
  detail: (matterId: string) => ['undertakings-register', matterId] as const,
  evaluation: (matterId: string, updatedAt: string) => ['undertakings-register-eval', matterId, updatedAt] as const,
  chase: (matterId: string) => ['undertakings-register-chase', matterId] as const,
  audit: (matterId: string) => ['undertakings-register-audit', matterId] as const,
  versions: (matterId: string) => ['undertakings-register-versions', matterId] as const,
  templates: ['undertakings-register-templates'] as const,
}

const SAVE_DELAY_MS = 600

export function UrProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const matter = useMatterRecord(matterId).data ?? null
  const session = useSession()
  const stored = useQuery({
    queryKey: urKeys.detail(matterId),
    queryFn: () => urApi.getDetail(matterId),
    enabled: !!matterId,
    staleTime: Infinity,
  })
  const save = useCallback(async (d: UrMatterDetail) => {
    const saved = await urApi.saveDetail(d)
    queryClient.setQueryData(urKeys.detail(matterId), saved)
    return saved
  }, [queryClient, matterId])
  const onError = useCallback((err: unknown) => failToast('Save failed', err), [])
  const { value: detail, status, load, edit } = useAutosave(save, { source: stored.data, delayMs: SAVE_DELAY_MS, onError })

  const evaluation = useQuery({
    queryKey: urKeys.evaluation(matterId, detail?.updated_at ?? ''),
    queryFn: () => urApi.evaluate(matterId),
    enabled: !!matterId && !!detail,
  })

  // After an action that changed the register (an undertaking, an import, a
  // restore), the stored document replaces the working copy and the
  // evaluation is read again.
  const refreshDetail = useCallback(async () => {
    const fresh = await queryClient.fetchQuery({ queryKey: urKeys.detail(matterId), queryFn: () => urApi.getDetail(matterId), staleTime: 0 })
    load(fresh)
    await queryClient.invalidateQueries({ queryKey: ['undertakings-register-eval', matterId] })
    await queryClient.invalidateQueries({ queryKey: urKeys.audit(matterId) })
  }, [queryClient, matterId, load])

  const value = useMemo<UrState>(() => ({
    matterId,
    matter,
    detail,
    evaluation: evaluation.data ?? null,
    saveStatus: status,
    loading: stored.isLoading && !detail,
    error: stored.error ? errorText(stored.error, 'Failed to load matter') : null,
    actor: session?.profileId ?? null,
    updateDetail: edit,
    refreshDetail,
  }), [matterId, matter, detail, evaluation.data, status, stored.isLoading, stored.error, session?.profileId, edit, refreshDetail])

  return <Ctx.Provider value={value}>{children}</Ctx.Provider>
}
