// The requisitions workspace's state: the matter, the working copy of its
// requisitions document with its autosave, and the evaluation of what is stored.
import { createContext, useCallback, useContext, useMemo, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import type { Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { useMatterRecord } from '../../lib/matterQueries'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'
import { rotApi, type RotEvaluation, type RotMatterDetail } from './api'

export interface RotState {
  matterId: string
  matter: Matter | null
  detail: RotMatterDetail | null
  evaluation: RotEvaluation | null
  saveStatus: SaveStatus
  loading: boolean
  error: string | null
  updateDetail: (change: (d: RotMatterDetail) => RotMatterDetail) => void
  refreshDetail: () => Promise<void>
}

const Ctx = createContext<RotState | null>(null)

export function useRot(): RotState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useRot must be used within RotProvider')
  return state
}

/** A failed action: its fixed text, with the back end's reason beneath when there is one. */
export function failToast(text: string, err?: unknown) {
  const reason = err === undefined ? text : errorText(err, text)
  if (reason === text) toast.error(text)
  else toast.error(text, { description: reason })
}

const SAVE_DELAY_MS = 600

/** The query keys of the workspace. */
export const rotKeys = {
  detail: (matterId: string) => ['rot', matterId] as const,
  evaluation: (matterId: string, updatedAt: string) => ['rot-eval', matterId, updatedAt] as const,
}

export function RotProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const matter = useMatterRecord(matterId).data ?? null

  // The stored document; it replaces the working copy when it is first read
  // and when an action (sample, import, lender, restore) reads it again.
  // Each save's answer is written into it.
  const stored = useQuery({
    queryKey: rotKeys.detail(matterId),
    queryFn: () => rotApi.getDetail(matterId),
    enabled: !!matterId,
    staleTime: Infinity,
  })
  const save = useCallback(async (d: RotMatterDetail) => {
    const saved = await rotApi.saveDetail(d)
    queryClient.setQueryData(rotKeys.detail(matterId), saved)
    return saved
  }, [queryClient, matterId])
  const onError = useCallback((err: unknown) => failToast('Save failed', err), [])
  const { value: detail, status, load, edit } = useAutosave(save, { source: stored.data, delayMs: SAVE_DELAY_MS, onError })

  const evaluation = useQuery({
    queryKey: rotKeys.evaluation(matterId, detail?.updated_at ?? ''),
    queryFn: () => rotApi.evaluate(matterId),
    enabled: !!matterId && !!detail,
  })

  // After an action that changed the stored document, its answer replaces
  // the working copy even while an edit waits (the action's answer includes it).
  const refreshDetail = useCallback(async () => {
    const fresh = await queryClient.fetchQuery({ queryKey: rotKeys.detail(matterId), queryFn: () => rotApi.getDetail(matterId), staleTime: 0 })
    load(fresh)
  }, [queryClient, matterId, load])

  const value = useMemo<RotState>(() => ({
    matterId,
    matter,
    detail,
    evaluation: evaluation.data ?? null,
    saveStatus: status,
    loading: stored.isLoading && !detail,
    error: stored.error ? errorText(stored.error, 'Failed to load matter') : null,
    updateDetail: edit,
    refreshDetail,
  }), [matterId, matter, detail, evaluation.data, status, stored.isLoading, stored.error, edit, refreshDetail])

  return <Ctx.Provider value={value}>{children}</Ctx.Provider>
}
