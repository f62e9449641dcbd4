// The one autosave of the page: a document on screen (the settings, the
// branding, an intake, any tool's per-matter record) kept in step with the
// back end while the user types.
import { useCallback, useEffect, useRef, useState } from 'react'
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
  /** The pause after the last edit before the save goes out. */
  delayMs?: number
  /** Called with a save's failure (by default a toast with its text). */
  onError?: (err: unknown) => void
}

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
 */
export function useAutosave<T>(save: (value: T, edited: T | null) => Promise<T | void>, { source, delayMs = 800, onError = reportSaveFailure }: AutosaveOptions<T> = {}) {
  const [value, setValue] = useState<T | null>(null)
  const [status, setStatus] = useState<SaveStatus>('idle')
  // When the last save went through (none yet: the copy is as it was opened).
  const [savedAt, setSavedAt] = useState<Date | null>(null)
  const everSaved = useRef(false)
  const latest = useRef<T | null>(null)
  // The stored copy as text, to tell a real edit from none.
  const stored = useRef<string | null>(null)
  // The stored copies (as text) the page's last saves replaced.
  const replaced = useRef<string[]>([])
  // Counts edits and loads: an answer is taken only if none came after its save began.
  const revision = useRef(0)
  const statusRef = useRef<SaveStatus>('idle')
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  const queue = useRef<Promise<unknown>>(Promise.resolve())
  const saveRef = useRef(save)
  saveRef.current = save
  const errorRef = useRef(onError)
  errorRef.current = onError

  const mark = useCallback((s: SaveStatus) => {
    statusRef.current = s
    setStatus(s)
  }, [])

  // Nothing waits to be saved: "saved" once a save has gone through, else still idle.
  const settled = useCallback(() => mark(everSaved.current ? 'saved' : 'idle'), [mark])

  const load = useCallback((v: T) => {
    latest.current = v
    stored.current = JSON.stringify(v)
    replaced.current = replaced.current.filter((t) => t !== stored.current)
    revision.current += 1
    setValue(v)
    settled()
  }, [settled])

  const send = useCallback(async (next: T | undefined, onlyIfChanged: boolean): Promise<T | null> => {
    if (timer.current) clearTimeout(timer.current)
    timer.current = null
    if (next !== undefined) {
      latest.current = next
      revision.current += 1
      setValue(next)
    }
    const sending = latest.current
    if (sending === null) return null
    const startedAt = revision.current
    if (onlyIfChanged && JSON.stringify(sending) === stored.current) {
      settled()
      return sending
    }
    mark('saving')
    const turn = queue.current.then(() => saveRef.current(sending, stored.current === null ? null : (JSON.parse(stored.current) as T)))
    queue.current = turn.catch(() => undefined)
    try {
      const answer = await turn
      const saved = (answer ?? sending) as T
      const savedText = JSON.stringify(saved)
      if (stored.current !== null && stored.current !== savedText) replaced.current = [...replaced.current.slice(1 - KEPT_REPLACED), stored.current]
      replaced.current = replaced.current.filter((t) => t !== savedText)
      stored.current = savedText
      everSaved.current = true
      setSavedAt(new Date())
      if (revision.current === startedAt) {
        latest.current = saved
        setValue(saved)
        mark('saved')
      }
      return saved
    } catch (err) {
      if (revision.current === startedAt) mark('error')
      errorRef.current(err)
      return null
    }
  }, [mark, settled])

  const saveNow = useCallback((next?: T) => send(next, false), [send])

  const edit = useCallback((update: (v: T) => T) => {
    const current = latest.current
    if (current === null) return
    const next = update(current)
    latest.current = next
    revision.current += 1
    setValue(next)
    mark('pending')
    if (timer.current) clearTimeout(timer.current)
    timer.current = setTimeout(() => { void send(undefined, true) }, delayMs)
  }, [send, delayMs, mark])

  useEffect(() => {
    if (source === undefined || source === null) return
    if (replaced.current.includes(JSON.stringify(source))) return
    if (latest.current === null || statusRef.current === 'saved' || statusRef.current === 'idle') load(source)
  }, [source, load])

  useEffect(() => {
    const flush = () => { if (timer.current) void send(undefined, true) }
    const onHide = () => { if (document.visibilityState === 'hidden') flush() }
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', flush)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', flush)
      flush()
    }
  }, [send])

  return { value, status, savedAt, load, edit, saveNow }
}
