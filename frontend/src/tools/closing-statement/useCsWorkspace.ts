// The working copy of a matter's closing statement while the workspace is
// open: every edit is saved 600 ms after the last one, and the statement is
// recalculated 250 ms after its figures change. No edit is ever dropped: an
// answer (a save's or a calculation's) only replaces the working copy when
// nothing was typed since it was asked for, saves go out one after another,
// and an edit still waiting for its save is saved at once when the page is
// hidden or the workspace is left.
import { useCallback, useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { errorText } from '../../lib/errorText'
import type { SaveStatus } from '../../components/tool/toolPage'
import type { CsCalculationResult, CsDetail, CsWarning } from './api'
import { AUTOSAVE_DELAY_MS, RECALC_DELAY_MS, calculationInputs } from './csRules'

export interface CsWorkspaceOptions {
  save: (d: CsDetail) => Promise<CsDetail>
  calculate: (d: CsDetail) => Promise<CsCalculationResult>
  /** Told of every stored answer, e.g. to put it into the query cache. */
  onSaved?: (d: CsDetail) => void
  saveDelayMs?: number
  recalcDelayMs?: number
}

export function useCsWorkspace({ save, calculate, onSaved, saveDelayMs = AUTOSAVE_DELAY_MS, recalcDelayMs = RECALC_DELAY_MS }: CsWorkspaceOptions) {
  const [detail, setDetail] = useState<CsDetail | null>(null)
  const [status, setStatus] = useState<SaveStatus>('idle')
  const [warnings, setWarnings] = useState<CsWarning[] | null>(null)
  const [calculating, setCalculating] = useState(false)
  const latest = useRef<CsDetail | null>(null)
  const revision = useRef(0)
  const saveTimer = useRef<ReturnType<typeof setTimeout> | null>(null)
  const queue = useRef<Promise<unknown>>(Promise.resolve())
  const saveRef = useRef(save)
  const calcRef = useRef(calculate)
  const savedRef = useRef(onSaved)
  saveRef.current = save
  calcRef.current = calculate
  savedRef.current = onSaved

  const show = (d: CsDetail) => {
    latest.current = d
    setDetail(d)
  }

  /** A document from the back end (first load, import, sample, restore) replaces the working copy. */
  const load = useCallback((d: CsDetail) => {
    if (saveTimer.current) return  // an edit is waiting for its save: it wins, and its save answer follows
    revision.current += 1
    show(d)
  }, [])

  const saveNow = useCallback(async (): Promise<CsDetail | null> => {
    if (saveTimer.current) clearTimeout(saveTimer.current)
    saveTimer.current = null
    const sending = latest.current
    if (!sending) return null
    const startedAt = revision.current
    setStatus('saving')
    const turn = queue.current.then(() => saveRef.current(sending))
    queue.current = turn.catch(() => undefined)
    try {
      const saved = await turn
      savedRef.current?.(saved)
      if (revision.current === startedAt) {
        show(saved)
        setStatus('saved')
      }
      return saved
    } catch (err) {
      if (revision.current === startedAt) setStatus('error')
      toast.error(errorText(err, 'Save failed'))
      return null
    }
  }, [])

  const edit = useCallback((update: (d: CsDetail) => CsDetail) => {
    const current = latest.current
    if (!current) return
    revision.current += 1
    show(update(current))
    setStatus('pending')
    if (saveTimer.current) clearTimeout(saveTimer.current)
    saveTimer.current = setTimeout(() => { void saveNow() }, saveDelayMs)
  }, [saveNow, saveDelayMs])

  // Recalculation after the figures settle; a late answer never overwrites newer typing.
  const inputs = detail ? calculationInputs(detail) : null
  useEffect(() => {
    if (inputs === null) return
    const timer = setTimeout(() => {
      const sending = latest.current
      if (!sending) return
      const startedAt = revision.current
      setCalculating(true)
      calcRef.current(sending)
        .then((r) => {
          setWarnings(r.warnings)
          const now = latest.current
          if (revision.current !== startedAt || !now || r.detail.matter_id !== now.matter_id) return
          show({ ...r.detail, updated_at: now.updated_at })
        })
        .catch(() => {})
        .finally(() => setCalculating(false))
    }, recalcDelayMs)
    return () => clearTimeout(timer)
  }, [inputs, recalcDelayMs])

  // Leaving the page or the workspace saves a waiting edit at once.
  useEffect(() => {
    const flush = () => { if (saveTimer.current) void saveNow() }
    const onHide = () => { if (document.visibilityState === 'hidden') flush() }
    document.addEventListener('visibilitychange', onHide)
    window.addEventListener('pagehide', flush)
    return () => {
      document.removeEventListener('visibilitychange', onHide)
      window.removeEventListener('pagehide', flush)
      flush()
    }
  }, [saveNow])

  /** Saves a waiting edit now (before an import, a sample or a restore replaces the document). */
  const flush = useCallback(() => (saveTimer.current ? saveNow() : Promise.resolve(null)), [saveNow])

  return { detail, status, warnings, setWarnings, calculating, load, edit, saveNow, flush }
}
