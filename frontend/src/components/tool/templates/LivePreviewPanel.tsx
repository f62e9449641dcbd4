// The live preview of a template filled for a matter, shared by the template
// tools. The page arrives as HTML from the back end and is shown in a frame
// with every permission withheld, so nothing in it can run or reach the app.
import type { ReactNode } from 'react'
import { CollapsibleSection } from './CollapsibleSection'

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

// The page takes half the window, never less than 240 px (400 px on a wide
// window), and follows the window as it is resized.
const pageHeight = 'h-[50vh] min-h-[240px] md:min-h-[400px]'

export default function LivePreviewPanel({ html, loading, title = 'Document preview', note, idle }: LivePreviewPanelProps) {
  return (
    <CollapsibleSection title="Live preview" className="border-slate-200 bg-white">
      <div className="min-h-[240px] md:min-h-[300px]" data-testid="live-preview-body">
        {note}
        {loading ? (
          // The same height as the frame, so nothing below it moves while a preview is made.
          <p className={`px-3 pb-3 text-sm text-slate-500 ${pageHeight}`}>Generating preview…</p>
        ) : idle ? (
          <div className="px-3 pb-3">{idle}</div>
        ) : (
          <iframe title={title} sandbox="" srcDoc={html} className={`w-full border-0 ${pageHeight}`} />
        )}
      </div>
    </CollapsibleSection>
  )
}
