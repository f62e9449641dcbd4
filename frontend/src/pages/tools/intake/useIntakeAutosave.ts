// Saving an intake while the user types: one save 800 ms after the last edit,
// an immediate save on demand (step changes, finalising), and a flush when
// the page is hidden or left.
import { useCallback, useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import type { IntakeDetail } from '../../../api/intake'
import { errorText } from '../../../lib/errorText'

export type SaveStatus = 'saved' | 'pending' | 'saving' | 'error'
export const saveStatusText: Record<SaveStatus, string> = { saved: 'Draft saved', pending: 'Unsaved changes', saving: 'Saving…', error: 'Save failed' }
const SAVE_DELAY_MS = 800

/**
 * Keeps an intake document (a draft in the wizard, a matter's intake in its
 * workspace) on screen and in the back end in step. Every edit restarts
 * an 800 ms wait; a save's answer replaces the screen copy only when nothing
 * was typed while it ran, so typing is never overwritten by an older answer.
 * A pending edit is saved when the page is left.
 */
export function useIntakeAutosave(save: (detail: IntakeDetail) => Promise<IntakeDetail>, delayMs = SAVE_DELAY_MS) {
  const [detail, setDetail] = useState<IntakeDetail | null>(null)
  const [status, setStatus] = useState<SaveStatus>('saved')
  const latest = useRef<IntakeDetail | null>(null)
  const revision = useRef(0)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  // Saves go out one after another, so an older copy can never land after a newer one.
  const queue = useRef<Promise<unknown>>(Promise.resolve())

  const load = useCallback((d: IntakeDetail) => {
    latest.current = d
    revision.current += 1
    setDetail(d)
    setStatus('saved')
  }, [])

  const saveNow = useCallback(async (next?: IntakeDetail): Promise<IntakeDetail | null> => {
    if (timer.current) clearTimeout(timer.current)
    timer.current = null
    if (next) {
      latest.current = next
      revision.current += 1
      setDetail(next)
    }
    const sending = latest.current
    if (!sending) return null
    const startedAt = revision.current
    setStatus('saving')
    const turn = queue.current.then(() => save(sending))
    queue.current = turn.catch(() => undefined)
    try {
      const saved = await turn
      if (revision.current === startedAt) {
        latest.current = saved
        setDetail(saved)
        setStatus('saved')
      }
      return saved
    } catch (err) {
      if (revision.current === startedAt) setStatus('error')
      toast.error(errorText(err, 'Save failed'))
      return null
    }
  }, [save])

  const edit = useCallback((update: (d: IntakeDetail) => IntakeDetail) => {
    const current = latest.current
    if (!current) return
    const next = update(current)
    latest.current = next
    revision.current += 1
    setDetail(next)
    setStatus('pending')
    if (timer.current) clearTimeout(timer.current)
    timer.current = setTimeout(() => { void saveNow() }, delayMs)
  }, [saveNow, delayMs])

  useEffect(() => {
    const flush = () => { if (timer.current) void saveNow() }
    const onHide = () => { if (document.visibilityState === 'hidden') flush() }
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', flush)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', flush)
      flush()
    }
  }, [saveNow])

  return { detail, status, load, edit, saveNow }
}
