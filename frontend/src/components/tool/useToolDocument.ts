// A tool's per-matter document on screen, the one way every tool workspace
// holds it: the stored copy read through the query cache each time the
// workspace opens (see `useStoredDocument` for why), a working copy
// kept by the page's autosave (`lib/useAutosave`: saved a pause after the last
// edit, and at once when the page is hidden or left), each save's answer
// written back into the cache, and, for tools that have one, the evaluation of
// what is stored, read again whenever the stored copy's `updated_at` moves.
// The document's reads and saves pass its fence (`lib/writeFence`): the
// autosave takes the cached copy over once a save has answered, so a read
// that began before the save was stored and answered after it would put the
// screen back as it was, and the next save would store it so.
// A save still travelling when its workspace closes (the flush on leaving)
// must not be lost to the next page on the same document: the cache holds
// the copy being saved from the moment it goes out, so a page opened from the
// cache starts from it, and a page that reads the document itself reads
// through the fence (`readToolDocument`), which answers only once that save
// has. Otherwise the next page shows the copy from before, and its own save
// stores that copy over what was typed.
import { createContext, useCallback, useContext, useMemo, useRef } from 'react'
import { useQuery, useQueryClient, type QueryClient, type QueryKey } from '@tanstack/react-query'
import type { Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { failToast, fixedWords } from '../../lib/failToast'
import { useMatter } from '../../lib/matterQueries'
import { toolDocumentMeta } from '../../lib/toolDocumentQueries'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'
import { fenceFor } from '../../lib/writeFence'

/**
 * A workspace's shared state: the provider its workspace renders and the hook
 * its tabs read it with, which refuses to run outside that provider.
 */
export function workspaceContext<S>(hookName: string, providerName: string) {
  const Ctx = createContext<S | null>(null)
  function useWorkspace(): S {
    const state = useContext(Ctx)
    if (!state) throw new Error(`${hookName} must be used within ${providerName}`)
    return state
  }
  return { Provider: Ctx.Provider, useWorkspace }
}

/** The cache keys of a tool document: `[root, matterId]` and `[root-eval, matterId, updatedAt]`. */
export function toolDocumentKeys(root: string) {
  return {
    detail: (matterId: string) => [root, matterId] as const,
    evaluations: (matterId: string) => [`${root}-eval`, matterId] as const,
    evaluation: (matterId: string, updatedAt: string) => [`${root}-eval`, matterId, updatedAt] as const,
  }
}

export interface StoredDocumentOptions<D> {
  /** Where the stored copy sits in the query cache. */
  queryKey: QueryKey
  /** Reads the stored copy (the back end's answer, as the screens hold it); null: there is none. */
  read: () => Promise<D | null>
  /**
   * Stores a copy and answers the stored one, which replaces the cached copy.
   * `previous` is the copy the cache held before this save (the one stored, or
   * the one the save before this sent): the cache itself already holds the
   * copy being saved, so a save that sends only what changed compares with it.
   */
  save: (document: D, previous: D | null | undefined) => Promise<D>
  /** The pause after the last edit before the save goes out (default 600 ms). */
  delayMs?: number
  /** A failed save (default: a toast "Save failed" with the back end's reason). */
  onError?: (err: unknown) => void
  /** False while the document cannot be read yet (no matter chosen, say). */
  enabled?: boolean
  /**
   * For a document whose save stores only the part the user types (the rest
   * being the back end's own rows): how an edit whose save failed is laid
   * over the copy read again after an action, so that the read shows the
   * action's rows without losing what was typed, which stays waiting.
   * Without it the read replaces the working copy.
   */
  keepEdit?: (stored: D, typed: D) => D
}

export interface StoredDocument<D> {
  /** The working copy: what the user sees and edits (null until the stored copy arrived). */
  value: D | null
  status: SaveStatus
  /** When the last save went through (null before the first). */
  savedAt: Date | null
  /** True while the first read is under way. */
  loading: boolean
  /** The first read's failure, as the back end put it. */
  loadError: unknown
  /** The read answered nothing (no such record). */
  absent: boolean
  /** Changes the working copy; the save follows after the pause. */
  edit: (change: (d: D) => D) => void
  /** Saves the working copy now (before an export made from the stored copy, say) and answers the stored copy. */
  saveNow: (next?: D) => Promise<D | null>
  /**
   * Before an action the back end makes on the stored document (an import, a
   * sample, an export): an edit still waiting for its save, or whose save
   * failed, goes out first, or the action would be made on the stored copy
   * without it and its answer would take the edit's place. When that save
   * fails it rejects with the failure (already told by the autosave): the
   * action must not go ahead, and the edit stays waiting.
   */
  saveWaitingEdit: () => Promise<void>
  /** Takes a copy the back end answered (an import, a restore) as the stored and working copy. */
  replace: (document: D) => void
  /**
   * Reads the stored copy again after an action changed it on the back end;
   * it replaces the working copy (an edit whose save failed laid over it, for
   * a document with `keepEdit`).
   */
  reload: () => Promise<D | null>
  /** Reads the stored copy again into the cache; the working copy takes it only when no edit waits. */
  refresh: () => Promise<void>
}

const defaultOnError = (err: unknown) => failToast('Save failed', err)

/** The fence a tool document's reads and saves pass, one per cache key. */
function documentFence(queryKey: QueryKey) {
  return fenceFor(`tool-document:${JSON.stringify(queryKey)}`)
}

// The last save of each document (by its cache key's text): the saves of one
// document go out one after another whichever page makes them, since two
// travelling together may be stored in either order.
const lastSaves = new Map<string, Promise<unknown>>()

/**
 * Stores a copy of a tool document through its fence, after the saves of it
 * already made, and caches the answer. From the moment the save is made the
 * cache holds the copy being saved, so a page opened on the document meanwhile
 * starts from it rather than from the copy it replaces; a failed save puts the
 * cache back as it was, unless the cache has moved on since.
 */
export async function saveToolDocument<D>(queryClient: QueryClient, queryKey: QueryKey, document: D, save: (document: D, previous: D | null | undefined) => Promise<D>): Promise<D> {
  const before = queryClient.getQueryData<D | null>(queryKey)
  queryClient.setQueryData(queryKey, document)
  const sent = queryClient.getQueryData(queryKey)
  const name = JSON.stringify(queryKey)
  const turn = (lastSaves.get(name) ?? Promise.resolve()).then(() => documentFence(queryKey).write(() => save(document, before)))
  const settled = turn.catch(() => undefined)
  lastSaves.set(name, settled)
  void settled.then(() => { if (lastSaves.get(name) === settled) lastSaves.delete(name) })
  try {
    const saved = await turn
    queryClient.setQueryData(queryKey, saved)
    return saved
  } catch (err) {
    if (queryClient.getQueryData(queryKey) === sent) queryClient.setQueryData(queryKey, before)
    throw err
  }
}

/**
 * Reads a tool document outside its workspace (a page with a copy of its
 * own): the answer includes every save of the document already begun, the
 * one its workspace flushed on closing among them.
 */
export function readToolDocument<D>(queryKey: QueryKey, read: () => Promise<D>): Promise<D> {
  return documentFence(queryKey).read(read)
}

/**
 * A per-matter document kept in step with the back end while the user types.
 *
 * The document is read again each time its workspace opens or turns to
 * another matter, and the editor waits for that read: the copy cached by an
 * earlier visit may be older than the stored one (a sync pull, a hand-off
 * import, another tool's prefill, a save or a restore from another page or
 * window), and an edit typed on it would be saved as that old copy plus the
 * edit, over the newer one. Only
 * while a save of the document is still travelling (the flush of a workspace
 * just closed) is the cached copy taken at once: it is then the copy being
 * saved, and the next save goes out after it.
 */
export function useStoredDocument<D>({ queryKey, read, save, delayMs = 600, onError = defaultOnError, enabled = true, keepEdit }: StoredDocumentOptions<D>): StoredDocument<D> {
  const queryClient = useQueryClient()
  const keyText = JSON.stringify(queryKey)
  // The key is compared by its text, so callers may build it anew on each render.
  const key = useMemo(() => queryKey, [keyText]) // eslint-disable-line react-hooks/exhaustive-deps
  const fenced = useCallback(() => readToolDocument(key, read), [key, read])
  // Never fresh once read, so the copy is read again on opening and on a
  // change of key; a return to the window or the network reads nothing.
  const stored = useQuery({ queryKey: key, queryFn: fenced, enabled, meta: toolDocumentMeta, staleTime: 0, refetchOnMount: 'always', refetchOnWindowFocus: false, refetchOnReconnect: false, retry: false })
  const savingAtOpen = useMemo(() => lastSaves.has(keyText), [keyText])
  // Read or failed since the key was opened (a save's answer written to the cache counts: it is the stored copy).
  const opened = stored.isFetchedAfterMount || savingAtOpen
  // A failed read leaves the copy from before in the cache: it is no source.
  const current = opened && !(stored.isError && stored.errorUpdatedAt >= stored.dataUpdatedAt)
  // The last failure of a save, for `saveWaitingEdit` to reject with: the
  // autosave tells it and answers null.
  const saveFailure = useRef<{ err: unknown } | null>(null)
  const saveAndCache = useCallback(async (d: D) => {
    try {
      return await saveToolDocument(queryClient, key, d, save)
    } catch (err) {
      saveFailure.current = { err }
      throw err
    }
  }, [queryClient, key, save])
  // Keyed by the document: an edit waiting when the workspace turns to
  // another matter is saved to the matter it was typed on, never the next.
  const autosave = useAutosave(saveAndCache, { source: current ? stored.data : undefined, delayMs, onError, documentKey: keyText })
  const { status, savedAt, load, edit, saveNow, rebase } = autosave
  // Turned to another matter: its copy is not shown until read.
  const value = opened ? autosave.value : null
  const replace = useCallback((d: D) => {
    queryClient.setQueryData(key, d)
    load(d)
  }, [queryClient, key, load])
  // The action's stored document replaces the working copy even while an
  // edit waits: the action's answer already includes what was typed.
  const reload = useCallback(async () => {
    const fresh = await queryClient.fetchQuery({ queryKey: key, queryFn: fenced, staleTime: 0 })
    if (fresh !== null && !(keepEdit && rebase(fresh, keepEdit))) load(fresh)
    return fresh
  }, [queryClient, key, fenced, load, rebase, keepEdit])
  const refresh = useCallback(async () => {
    queryClient.setQueryData<D | null>(key, await fenced())
  }, [queryClient, key, fenced])
  const statusNow = useRef(status)
  statusNow.current = status
  const saveWaitingEdit = useCallback(async () => {
    if (statusNow.current !== 'pending' && statusNow.current !== 'saving' && statusNow.current !== 'error') return
    saveFailure.current = null
    const storedCopy = await saveNow()
    // Set by the save just made, if it failed (the narrowing above does not see it).
    const failed = saveFailure.current as { err: unknown } | null
    if (storedCopy === null && failed) throw failed.err
  }, [saveNow])
  return {
    value,
    status,
    savedAt,
    loading: value === null && (stored.isLoading || (enabled && !opened)),
    loadError: stored.error,
    absent: current && stored.isSuccess && (stored.data === null || stored.data === undefined),
    edit,
    saveNow,
    saveWaitingEdit,
    replace,
    reload,
    refresh,
  }
}

export interface ToolDocumentOptions<D, E> {
  /** The root of the document's cache keys (see `toolDocumentKeys`). */
  keyRoot: string
  matterId: string
  read: (matterId: string) => Promise<D>
  save: (document: D) => Promise<D>
  /** The tool's evaluation of the stored document, when it has one. */
  evaluate?: (matterId: string) => Promise<E>
  delayMs?: number
  onError?: (err: unknown) => void
  /** See `StoredDocumentOptions.keepEdit`. */
  keepEdit?: (stored: D, typed: D) => D
  /**
   * The tool's own words for a document that could not be read, told alone
   * (an error the page raised itself keeps its message); without them the
   * back end's reason is shown.
   */
  loadFailedText?: string
}

/** How the evaluation's read went, for the shared `EvaluationReadFailed`. */
export interface EvaluationRead {
  /** The evaluation's failed read (null while it reads, once read, and for a tool with none). */
  evaluationError: unknown
  /** True while the evaluation is being read. */
  evaluationRetrying: boolean
  /** Reads the evaluation again ("Try again"). */
  retryEvaluation: () => void
}

export interface ToolDocument<D, E> extends EvaluationRead {
  matterId: string
  matter: Matter | null
  detail: D | null
  evaluation: E | null
  saveStatus: SaveStatus
  loading: boolean
  error: string | null
  /** The failed read as it arrived (a back-end refusal's text, or an error object), for screens that word it themselves. */
  loadError: unknown
  updateDetail: (change: (d: D) => D) => void
  /** Saves what was typed at once (before an action that reads the stored document). */
  saveNow: () => Promise<D | null>
  /**
   * Before an action the back end makes on the stored document (an import, a
   * sample, a lender's pack): an edit still waiting for its save goes out
   * first, or the action's answer would replace the working copy without it.
   * An edit whose save failed before is sent again. When the save fails it
   * rejects with the failure (already told by the autosave): the action must
   * not go ahead on a stored copy without the edit, which stays waiting.
   */
  saveWaitingEdit: () => Promise<void>
  /**
   * After an action changed the stored document: it replaces the working
   * copy, and the evaluation is read again. An action that answers the stored
   * document passes its answer, and that is the copy shown at once: the read
   * that follows only brings it up to date, so its failure neither rejects
   * (the action was made, and must not be told as failed) nor puts the
   * workspace back on the copy from before the action, whose next save would
   * write over what the action stored. An action that answers no document
   * passes null: the copy is read again, and a read that fails then is told
   * by the workspace's own failed-read state rather than by rejecting, so the
   * action that was made is not told as failed.
   */
  refreshDetail: (answered?: D | null) => Promise<void>
}

/** A tool's matter document with the matter it belongs to and the tool's evaluation of it. */
export function useToolDocument<D extends { updated_at?: string | null }, E = never>(
  { keyRoot, matterId, read, save, evaluate, delayMs = 600, onError, keepEdit, loadFailedText }: ToolDocumentOptions<D, E>,
): ToolDocument<D, E> {
  const queryClient = useQueryClient()
  const keys = toolDocumentKeys(keyRoot)
  const matter = useMatter(matterId).data ?? null
  const readIt = useCallback(() => read(matterId), [read, matterId])
  const doc = useStoredDocument({ queryKey: keys.detail(matterId), read: readIt, save, delayMs, onError, enabled: !!matterId, keepEdit })
  const detail = doc.value

  const evaluation = useQuery({
    queryKey: keys.evaluation(matterId, detail?.updated_at ?? ''),
    queryFn: () => evaluate!(matterId),
    enabled: !!evaluate && !!matterId && !!detail,
  })

  const { reload, replace, refresh, saveNow: saveWorkingCopy } = doc
  const refreshDetail = useCallback(async (answered?: D | null) => {
    if (answered === undefined) {
      await reload()
    } else if (answered === null) {
      // The failed read is kept in the query's state, which the workspace shows.
      await reload().catch(() => undefined)
    } else {
      replace(answered)
      await refresh().catch(() => undefined)
    }
    await queryClient.invalidateQueries({ queryKey: toolDocumentKeys(keyRoot).evaluations(matterId) })
  }, [reload, replace, refresh, queryClient, keyRoot, matterId])
  const saveNow = useCallback(() => saveWorkingCopy(), [saveWorkingCopy])
  const { saveWaitingEdit } = doc

  const error = !doc.loadError ? null
    : loadFailedText !== undefined ? fixedWords(loadFailedText, doc.loadError)
    : errorText(doc.loadError, 'Failed to load matter')
  const evaluated = evaluation.data ?? null
  // A failed evaluation is no evaluation with nothing in it: it is told (an
  // answer already held for the same copy stands).
  const evaluationError = evaluation.isError && !evaluation.data ? evaluation.error : null
  const evaluationRetrying = evaluation.isFetching
  const { refetch: refetchEvaluation } = evaluation
  const retryEvaluation = useCallback(() => { void refetchEvaluation() }, [refetchEvaluation])
  return useMemo(() => ({
    matterId,
    matter,
    detail,
    evaluation: evaluated,
    saveStatus: doc.status,
    loading: doc.loading,
    error,
    loadError: doc.loadError,
    updateDetail: doc.edit,
    saveNow,
    saveWaitingEdit,
    refreshDetail,
    evaluationError,
    evaluationRetrying,
    retryEvaluation,
  }), [matterId, matter, detail, evaluated, doc.status, doc.loading, error, doc.loadError, doc.edit, saveNow, saveWaitingEdit, refreshDetail, evaluationError, evaluationRetrying, retryEvaluation])
}
