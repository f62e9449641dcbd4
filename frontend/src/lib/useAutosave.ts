// The one autosave of the page: a document on screen (the settings, the
// branding, an intake, any tool's per-matter record) kept in step with the
// back end while the user types.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { errorText } from './errorText'

/**
 * idle: nothing typed since the copy was opened and nothing saved yet;
 * pending: an edit waits for its pause; saving; saved: the last save went
 * through (its time is `savedAt`); error: the last save failed.
 */
export type SaveStatus = 'idle' | 'saved' | 'pending' | 'saving' | 'error'

// How many of the copies the page's saves replaced are known again: a read
// that began before a save answers within the next few saves, if at all.
const KEPT_REPLACED = 8

/** A failed autosave is never silent: the user learns the edit is not stored. */
export function reportSaveFailure(err: unknown) {
  toast.error(errorText(err, 'Save failed'))
}

export interface AutosaveOptions<T> {
  /**
   * The stored copy as the page reads it (a query's data, a provider's
   * document). It is taken over whenever it changes while nothing typed is
   * waiting to be saved; typing in progress is never replaced by it, nor is
   * the page's last save by the very copy that save replaced (a read that
   * began before the save and answered after it). A document read and saved
   * through `useStoredDocument` is also never answered older than a save by
   * any read.
   */
  source?: T | null
  /** The pause after the last edit before the save goes out (a second unless the tool names its own). */
  delayMs?: number
  /** Called with a save's failure (by default a toast with its text). */
  onError?: (err: unknown) => void
  /**
   * Which document is held (one matter's, say), for a page that turns to
   * another without closing. See `useAutosave`.
   */
  documentKey?: string
  /**
   * The save, told it is made as the page goes, sends the copy at once in
   * one request that outlives the page. So when the page is left, it is
   * not held behind a save of the document still travelling (whose answer
   * an unloading page never sees) and goes even when the only edit is the
   * one that save carries.
   */
  outlivesPage?: boolean
}

// `leaving`: the save is made as the page is left, so it must go out at once
// in a request that outlives the page.
type Save<T> = (value: T, edited: T | null, leaving?: boolean) => Promise<T | void>

// One document's copy and saves. A page that turns to another document
// starts a new one; the one left keeps its save, so what was typed on it and
// not yet saved goes to the document it was typed on.
interface Held<T> {
  key: string | undefined
  save: Save<T>
  latest: T | null
  // The stored copy as text, to tell a real edit from none.
  stored: string | null
  // The stored copies (as text) the last saves replaced.
  replaced: string[]
  // Counts edits and loads: an answer is taken only if none came after its save began.
  revision: number
  everSaved: boolean
  timer: ReturnType<typeof setTimeout> | null
  queue: Promise<unknown>
  // Saves gone out and not answered yet.
  out: number
  // The last save of the copy now held failed: it is still to be stored.
  failed: boolean
}

function held<T>(key: string | undefined, save: Save<T>): Held<T> {
  return { key, save, latest: null, stored: null, replaced: [], revision: 0, everSaved: false, timer: null, queue: Promise.resolve(), out: 0, failed: false }
}

// What was typed on a document left is still to be stored while its save travels or after it failed.
const unsaved = <T>(d: Held<T>) => d.out > 0 || d.failed

/**
 * Holds a document and saves it `delayMs` after the last edit.
 *
 * - Nothing is saved before a copy is loaded (`load`, or `source`): that copy
 *   is the baseline, and an edit that leaves the document as stored sends nothing.
 * - `saveNow` saves at once (a step change, finalising) and answers the stored copy.
 * - Saves go out one after another, so an older copy never lands after a newer
 *   one; an answer replaces the screen copy only when nothing was typed while it
 *   ran, so typing is never overwritten by an older answer.
 * - A pending edit is saved when the page is hidden, left or unmounted.
 * - `save` answers the stored document, or nothing when the sent copy stands.
 *   It is also given the stored copy the sent one was edited from (the last
 *   one loaded or saved), so a save can tell the page's edits from what it
 *   merely read.
 * - When `documentKey` changes (the page turned to another matter), an edit
 *   still waiting is saved at once through the `save` the page gave while it
 *   showed that document: a save that names its matter would otherwise store
 *   it on the next one, and any save would have its answer shown as the next
 *   document. The hook then holds nothing until the next document's copy is
 *   loaded; the answers of the left document's saves no longer reach the screen.
 *   Turned back to a document whose save failed (or still travels), the hook
 *   shows what was typed on it again, as "error" (or "saving"), never its
 *   stored copy; the next edit or `saveNow` sends it through that document's save.
 */
export function useAutosave<T>(save: Save<T>, { source, delayMs = 1000, onError = reportSaveFailure, documentKey, outlivesPage = false }: AutosaveOptions<T> = {}) {
  const [value, setValue] = useState<T | null>(null)
  const [status, setStatus] = useState<SaveStatus>('idle')
  // When the last save went through (none yet: the copy is as it was opened).
  const [savedAt, setSavedAt] = useState<Date | null>(null)
  // The document the three above are of: until the turn to another is taken
  // in, nothing of the one left is shown for it.
  const [shownKey, setShownKey] = useState(documentKey)
  const doc = useRef<Held<T>>(held(documentKey, save))
  // The documents left with what was typed on them still to be stored.
  const leftUnsaved = useRef(new Map<string | undefined, Held<T>>())
  if (doc.current.key === documentKey) doc.current.save = save
  const offered = useRef(save)
  offered.current = save
  const statusRef = useRef<SaveStatus>('idle')
  const errorRef = useRef(onError)
  errorRef.current = onError

  const mark = useCallback((s: SaveStatus) => {
    statusRef.current = s
    setStatus(s)
  }, [])

  // Nothing waits to be saved: "saved" once a save has gone through, else still idle.
  const settled = useCallback(() => mark(doc.current.everSaved ? 'saved' : 'idle'), [mark])

  const load = useCallback((v: T) => {
    const d = doc.current
    d.latest = v
    d.stored = JSON.stringify(v)
    d.replaced = d.replaced.filter((t) => t !== d.stored)
    d.revision += 1
    d.failed = false
    setValue(v)
    settled()
  }, [settled])

  const send = useCallback(async (d: Held<T>, next: T | undefined, onlyIfChanged: boolean, leaving = false): Promise<T | null> => {
    const shown = () => doc.current === d
    if (d.timer) clearTimeout(d.timer)
    d.timer = null
    if (next !== undefined) {
      d.latest = next
      d.revision += 1
      if (shown()) setValue(next)
    }
    const sending = d.latest
    if (sending === null) return null
    const startedAt = d.revision
    if (onlyIfChanged && JSON.stringify(sending) === d.stored) {
      if (shown()) settled()
      return sending
    }
    if (shown()) mark('saving')
    const call = () => {
      const edited = d.stored === null ? null : (JSON.parse(d.stored) as T)
      return leaving ? d.save(sending, edited, true) : d.save(sending, edited)
    }
    // A save that outlives the page goes at once as the page is left: it
    // holds every edit since the copy last stored, those of a save still
    // travelling too. Saves after it (the page kept alive) wait for both.
    const atOnce = leaving && outlivesPage
    const turn = atOnce ? Promise.resolve().then(call) : d.queue.then(call)
    d.queue = atOnce ? Promise.all([d.queue, turn.catch(() => undefined)]) : turn.catch(() => undefined)
    d.out += 1
    try {
      const answer = await turn
      d.out -= 1
      d.failed = false
      const saved = (answer ?? sending) as T
      const savedText = JSON.stringify(saved)
      if (d.stored !== null && d.stored !== savedText) d.replaced = [...d.replaced.slice(1 - KEPT_REPLACED), d.stored]
      d.replaced = d.replaced.filter((t) => t !== savedText)
      d.stored = savedText
      d.everSaved = true
      if (shown()) setSavedAt(new Date())
      if (d.revision === startedAt) {
        d.latest = saved
        if (shown()) {
          setValue(saved)
          mark('saved')
        }
      }
      return saved
    } catch (err) {
      d.out -= 1
      if (d.revision === startedAt) {
        d.failed = true
        if (shown()) mark('error')
      }
      errorRef.current(err)
      return null
    }
  }, [mark, settled, outlivesPage])

  const saveNow = useCallback((next?: T) => send(doc.current, next, false), [send])

  const edit = useCallback((update: (v: T) => T) => {
    const d = doc.current
    const current = d.latest
    if (current === null) return
    const next = update(current)
    d.latest = next
    d.revision += 1
    setValue(next)
    mark('pending')
    if (d.timer) clearTimeout(d.timer)
    d.timer = setTimeout(() => { void send(d, undefined, true) }, delayMs)
  }, [send, delayMs, mark])

  // Before anything of the next document is drawn or loaded: the edit waiting
  // on the one left goes out through its own save, and the next starts empty,
  // unless what was typed on it is still to be stored (its save failed, or
  // still travels): that copy is shown again as it was left, still marked
  // unsaved, so the text typed is never lost to the stored copy and the next
  // edit sends it, through this document's own save.
  useLayoutEffect(() => {
    const left = doc.current
    if (left.key === documentKey) return
    const back = leftUnsaved.current.get(documentKey)
    leftUnsaved.current.delete(documentKey)
    const resumed = back !== undefined && unsaved(back) ? back : null
    doc.current = resumed ?? held(documentKey, offered.current)
    doc.current.save = offered.current
    if (left.timer) void send(left, undefined, true)
    for (const [key, d] of leftUnsaved.current) if (!unsaved(d)) leftUnsaved.current.delete(key)
    if (unsaved(left)) leftUnsaved.current.set(left.key, left)
    setValue(resumed?.latest ?? null)
    setSavedAt(null)
    mark(resumed === null ? 'idle' : resumed.out > 0 ? 'saving' : 'error')
    setShownKey(documentKey)
  }, [documentKey, send, mark])

  useEffect(() => {
    if (source === undefined || source === null) return
    const d = doc.current
    if (d.replaced.includes(JSON.stringify(source))) return
    if (d.latest === null || statusRef.current === 'saved' || statusRef.current === 'idle') load(source)
  }, [source, load, documentKey])

  useEffect(() => {
    const flush = () => { if (doc.current.timer) void send(doc.current, undefined, true) }
    // A page hidden (another tab or window) mostly lives on, so its edit
    // takes the normal path, which a save that reads the stored copy afresh
    // lays over what other windows stored meanwhile. A page left cannot wait
    // for a read: its edit goes as one made while leaving, and, for a save
    // that outlives the page, so does a copy whose save still travels.
    const onHide = () => { if (document.visibilityState === 'hidden') flush() }
    const onLeave = () => {
      const d = doc.current
      if (d.timer || (outlivesPage && d.out > 0)) void send(d, undefined, true, true)
    }
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', onLeave)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', onLeave)
      flush()
    }
  }, [send, outlivesPage])

  // A copy read again while the last save of what was typed failed: that
  // edit is still to be stored, so it is laid over the copy read (`keep`)
  // rather than lost to it, and stays waiting for the next save. Answers
  // false, taking nothing, when no such edit is held.
  const rebase = useCallback((stored: T, keep: (stored: T, typed: T) => T) => {
    const d = doc.current
    if (!d.failed || d.latest === null) return false
    const typed = keep(stored, d.latest)
    d.stored = JSON.stringify(stored)
    d.latest = typed
    d.revision += 1
    setValue(typed)
    return true
  }, [])

  const current = shownKey === documentKey
  return { value: current ? value : null, status: current ? status : 'idle', savedAt: current ? savedAt : null, load, edit, saveNow, rebase }
}
