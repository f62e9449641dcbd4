// The requisitions workspace's state: the matter, the working copy of its
// requisitions document with its autosave, and the evaluation of what is stored.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { mattersApi, type Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { useDocumentAutosave, type AutosaveStatus } from '../../lib/useDocumentAutosave'
import { rotApi, type RotEvaluation, type RotMatterDetail } from './api'
import { blankDetail } from './model'

export interface RotState {
  matterId: string
  matter: Matter | null
  detail: RotMatterDetail | null
  evaluation: RotEvaluation | null
  saveStatus: AutosaveStatus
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

export function RotProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const [matter, setMatter] = useState<Matter | null>(null)
  const onFailure = useCallback((err: unknown) => failToast('Save failed', err), [])
  const { detail, status, load, edit } = useDocumentAutosave<RotMatterDetail>(rotApi.saveDetail, {
    delayMs: SAVE_DELAY_MS,
    initialStatus: 'idle',
    onFailure,
  })

  // The stored document; it replaces the working copy when it is first read
  // and when an action (sample, import, lender, restore) reads it again.
  const stored = useQuery({
    queryKey: ['rot', matterId],
    queryFn: () => rotApi.getDetail(matterId),
    enabled: !!matterId,
    staleTime: Infinity,
  })
  useEffect(() => {
    if (stored.data) load(stored.data)
    else if (stored.isSuccess) load(blankDetail(matterId))
  }, [stored.data, stored.isSuccess, load, matterId])

  useEffect(() => {
    let live = true
    mattersApi.getMatter(matterId).then((m) => live && setMatter(m), () => live && setMatter(null))
    return () => { live = false }
  }, [matterId])

  const evaluation = useQuery({
    queryKey: ['rot-eval', matterId, detail?.updated_at ?? ''],
    queryFn: () => rotApi.evaluate(matterId),
    enabled: !!matterId && !!detail,
  })

  const refreshDetail = useCallback(async () => {
    await queryClient.invalidateQueries({ queryKey: ['rot', matterId] })
  }, [queryClient, matterId])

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
