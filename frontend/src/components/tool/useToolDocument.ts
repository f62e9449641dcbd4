// A tool's per-matter document on screen: the stored copy read once, a
// working copy autosaved while the user types (each save's answer written
// back into the cache), and the tool's evaluation of what is stored, read
// again whenever the stored copy's `updated_at` moves.
import { useCallback, useMemo } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import type { Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useMatterRecord } from '../../lib/matterQueries'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'

/** The cache keys of a tool document: `[root, matterId]` and `[root-eval, matterId, updatedAt]`. */
export function toolDocumentKeys(root: string) {
  return {
    detail: (matterId: string) => [root, matterId] as const,
    evaluations: (matterId: string) => [`${root}-eval`, matterId] as const,
    evaluation: (matterId: string, updatedAt: string) => [`${root}-eval`, matterId, updatedAt] as const,
  }
}

export interface ToolDocumentOptions<D, E> {
  /** The root of the document's cache keys (see `toolDocumentKeys`). */
  keyRoot: string
  matterId: string
  read: (matterId: string) => Promise<D>
  save: (document: D) => Promise<D>
  evaluate: (matterId: string) => Promise<E>
  delayMs?: number
}

export interface ToolDocument<D, E> {
  matterId: string
  matter: Matter | null
  detail: D | null
  evaluation: E | null
  saveStatus: SaveStatus
  loading: boolean
  error: string | null
  updateDetail: (change: (d: D) => D) => void
  /** After an action changed the stored document: it replaces the working copy, and the evaluation is read again. */
  refreshDetail: () => Promise<void>
}

export function useToolDocument<D extends { updated_at?: string | null }, E>(
  { keyRoot, matterId, read, save, evaluate, delayMs = 600 }: ToolDocumentOptions<D, E>,
): ToolDocument<D, E> {
  const queryClient = useQueryClient()
  const keys = toolDocumentKeys(keyRoot)
  const matter = useMatterRecord(matterId).data ?? null

  const stored = useQuery({
    queryKey: keys.detail(matterId),
    queryFn: () => read(matterId),
    enabled: !!matterId,
    staleTime: Infinity,
  })
  const saveAndCache = useCallback(async (d: D) => {
    const saved = await save(d)
    queryClient.setQueryData(toolDocumentKeys(keyRoot).detail(matterId), saved)
    return saved
  }, [queryClient, keyRoot, matterId, save])
  const onError = useCallback((err: unknown) => failToast('Save failed', err), [])
  const { value: detail, status, load, edit } = useAutosave(saveAndCache, { source: stored.data, delayMs, onError })

  const evaluation = useQuery({
    queryKey: keys.evaluation(matterId, detail?.updated_at ?? ''),
    queryFn: () => evaluate(matterId),
    enabled: !!matterId && !!detail,
  })

  // The action's stored document replaces the working copy even while an
  // edit waits: the action's answer already includes what was typed.
  const refreshDetail = useCallback(async () => {
    const k = toolDocumentKeys(keyRoot)
    const fresh = await queryClient.fetchQuery({ queryKey: k.detail(matterId), queryFn: () => read(matterId), staleTime: 0 })
    load(fresh)
    await queryClient.invalidateQueries({ queryKey: k.evaluations(matterId) })
  }, [queryClient, keyRoot, matterId, read, load])

  const loading = stored.isLoading && !detail
  const error = stored.error ? errorText(stored.error, 'Failed to load matter') : null
  const evaluated = evaluation.data ?? null
  return useMemo(() => ({
    matterId,
    matter,
    detail,
    evaluation: evaluated,
    saveStatus: status,
    loading,
    error,
    updateDetail: edit,
    refreshDetail,
  }), [matterId, matter, detail, evaluated, status, loading, error, edit, refreshDetail])
}
