// The one preview of a draft: asked for a pause after the last change, so a
// burst of typing costs one call; a newer change restarts the pause, and an
// answer that arrives after a newer request began is dropped, so the page
// never shows an older draft's preview over a newer one.
import { useEffect, useRef, useState } from 'react'
import { toast } from 'sonner'
import { failToast, type FailWording } from '../../../lib/failToast'
import type { PreviewResult } from './rules'

/** The pause between the last change and the preview request. */
export const PREVIEW_DELAY_MS = 400

export interface DocumentPreviewOptions {
  /** Warn in a toast when the answer names placeholders nothing filled (default true). */
  warnUnresolved?: boolean
  delayMs?: number
  /** How a failed preview is worded (by default "Preview failed", the reason beneath). */
  failWording?: FailWording
}

export interface DocumentPreview {
  /** The merged page of the last answer ('' before the first). */
  html: string
  /** The placeholders the last answer left unfilled. */
  unresolved: string[]
  /** True from the request going out until its answer. */
  loading: boolean
}

/**
 * Previews what `key` names (for example the template and the draft's text)
 * through `request`; a null key asks for nothing (no template chosen yet).
 * `request` is read when the pause ends, so it may be a new closure on each render.
 */
export function useDocumentPreview(
  key: string | null,
  request: (() => Promise<PreviewResult>) | null,
  { warnUnresolved = true, delayMs = PREVIEW_DELAY_MS, failWording }: DocumentPreviewOptions = {},
): DocumentPreview {
  const [answer, setAnswer] = useState<{ html: string; unresolved: string[] }>({ html: '', unresolved: [] })
  const [loading, setLoading] = useState(false)
  const requestRef = useRef(request)
  requestRef.current = request
  const warnRef = useRef(warnUnresolved)
  warnRef.current = warnUnresolved
  const failWordingRef = useRef(failWording)
  failWordingRef.current = failWording
  // Counts requests: only the newest one's answer is shown.
  const turn = useRef(0)

  useEffect(() => {
    if (key === null) return
    const timer = setTimeout(() => {
      const run = requestRef.current
      if (!run) return
      const mine = ++turn.current
      setLoading(true)
      run()
        .then((p) => {
          if (turn.current !== mine) return
          const unresolved = p.unresolved_placeholders ?? []
          setAnswer({ html: p.html, unresolved })
          if (warnRef.current && unresolved.length > 0) toast.warning(`${unresolved.length} unresolved placeholder(s)`)
        }, (err) => {
          if (turn.current === mine) failToast('Preview failed', err, failWordingRef.current)
        })
        .finally(() => {
          if (turn.current === mine) setLoading(false)
        })
    }, delayMs)
    return () => clearTimeout(timer)
  }, [key, delayMs])

  // Answers arriving after the page is gone are dropped.
  useEffect(() => () => { turn.current += 1 }, [])

  return { html: answer.html, unresolved: answer.unresolved, loading }
}
