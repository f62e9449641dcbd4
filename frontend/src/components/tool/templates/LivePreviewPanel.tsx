// The live preview of a template filled for a matter, shared by the template
// tools. The page arrives as HTML from the back end and is shown in a frame
// with every permission withheld, so nothing in it can run or reach the app.
import type { ReactNode } from 'react'
import { CollapsibleSection, useWideWindow } from './CollapsibleSection'

export interface LivePreviewPanelProps {
  /** The merged page as the back end answered it. */
  html: string
  /** True while a preview is being made. */
  loading: boolean
  /** The frame's accessible name ("Letter preview", "Declaration preview"). */
  title?: string
  /** A line above the page (the placeholders it left unfilled, say). */
  note?: ReactNode
  /** Shown in the frame's place while no preview has been asked for. */
  idle?: ReactNode
}

export default function LivePreviewPanel({ html, loading, title = 'Document preview', note, idle }: LivePreviewPanelProps) {
  const wide = useWideWindow()
  const height = wide ? 400 : Math.max(240, Math.round((typeof window !== 'undefined' ? window.innerHeight : 480) / 2))
  return (
    <CollapsibleSection title="Live preview" className="border-slate-200 bg-white">
      {note}
      {loading ? (
        // The same height as the frame, so nothing below it moves while a preview is made.
        <p className="px-3 pb-3 text-sm text-slate-500" style={{ height }}>Generating preview…</p>
      ) : idle ? (
        <div className="px-3 pb-3">{idle}</div>
      ) : (
        <iframe title={title} sandbox="" srcDoc={html} className="w-full border-0" style={{ height }} />
      )}
    </CollapsibleSection>
  )
}
