// The workspace's working copy of a matter's stamp duty document and its
// autosave: every edit restarts a 600 ms wait, after which the latest copy
// is saved; saves go out one after another. The last edit is never lost: a
// save's answer replaces the copy only when nothing was edited while it ran
// (otherwise the newer copy stays and is saved next), a stored document that
// arrives while edits wait is not taken over them, and a waiting edit is
// saved when the page is hidden or left.
import { useCallback, useEffect, useRef, useState } from 'react'
import type { StampDutyDetail } from './api'
import { SAVE_DELAY_MS } from './model'

export type AutosaveStatus = 'idle' | 'pending' | 'saving' | 'saved' | 'error'

export interface StampDutyAutosave {
  detail: StampDutyDetail | null
  status: AutosaveStatus
  savedAt: Date | null
  /** Takes a stored document as the working copy, unless edits are waiting to be saved. */
  adopt: (d: StampDutyDetail) => void
  /** An edit by the user: changes the copy and schedules a save. */
  edit: (update: (d: StampDutyDetail) => StampDutyDetail) => void
  /** A change that is no edit (a fresh calculation result): kept, not saved by itself. */
  patch: (update: (d: StampDutyDetail) => StampDutyDetail) => void
  /** Saves what waits now. */
  flush: () => void
}

export function useStampDutyAutosave(
  save: (d: StampDutyDetail) => Promise<StampDutyDetail>,
  onSaved?: (stored: StampDutyDetail) => void,
  delayMs = SAVE_DELAY_MS,
): StampDutyAutosave {
  const [detail, setDetail] = useState<StampDutyDetail | null>(null)
  const [status, setStatus] = useState<AutosaveStatus>('idle')
  const [savedAt, setSavedAt] = useState<Date | null>(null)
  const latest = useRef<StampDutyDetail | null>(null)
  // Edits made so far, and the number of them that a save has carried.
  const edits = useRef(0)
  const savedEdits = useRef(0)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  const queue = useRef<Promise<unknown>>(Promise.resolve())
  const alive = useRef(true)
  const saveRef = useRef(save)
  const onSavedRef = useRef(onSaved)
  saveRef.current = save
  onSavedRef.current = onSaved

  const put = useCallback((d: StampDutyDetail) => {
    latest.current = d
    if (alive.current) setDetail(d)
  }, [])

  const saveNow = useCallback(() => {
    if (timer.current) clearTimeout(timer.current)
    timer.current = null
    const sending = latest.current
    if (!sending) return
    const carried = edits.current
    if (alive.current) setStatus('saving')
    const turn = queue.current.then(() => saveRef.current(sending))
    queue.current = turn.catch(() => undefined)
    turn.then(
      (stored) => {
        savedEdits.current = Math.max(savedEdits.current, carried)
        onSavedRef.current?.(stored)
        if (edits.current !== carried) return  // newer edits stay; their own save follows
        put(stored)
        if (alive.current) {
          setStatus('saved')
          setSavedAt(new Date())
        }
      },
      () => {
        if (edits.current === carried && alive.current) setStatus('error')
      },
    )
  }, [put])

  const adopt = useCallback((d: StampDutyDetail) => {
    if (edits.current !== savedEdits.current || timer.current) return
    put(d)
  }, [put])

  const edit = useCallback((update: (d: StampDutyDetail) => StampDutyDetail) => {
    const current = latest.current
    if (!current) return
    edits.current += 1
    put(update(current))
    setStatus('pending')
    if (timer.current) clearTimeout(timer.current)
    timer.current = setTimeout(saveNow, delayMs)
  }, [put, saveNow, delayMs])

  const patch = useCallback((update: (d: StampDutyDetail) => StampDutyDetail) => {
    if (latest.current) put(update(latest.current))
  }, [put])

  const flush = useCallback(() => {
    if (timer.current) saveNow()
  }, [saveNow])

  useEffect(() => {
    alive.current = true
    const onHide = () => { if (document.visibilityState === 'hidden') flush() }
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', flush)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', flush)
      flush()
      alive.current = false
    }
  }, [flush])

  return { detail, status, savedAt, adopt, edit, patch, flush }
}
