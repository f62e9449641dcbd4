// The live preview of a template filled for a matter, shared by the template
// tools. The page arrives as HTML from the back end and is shown in a frame
// with every permission withheld, so nothing in it can run or reach the app.
import { useEffect, useState } from 'react'
import { ChevronDown } from 'lucide-react'
import { cn } from '../../../lib/cn'

const WIDE = '(min-width: 768px)'

function mediaQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(WIDE) : null
}

function useWideWindow(): boolean {
  const [wide, setWide] = useState(() => mediaQuery()?.matches ?? true)
  useEffect(() => {
    const query = mediaQuery()
    if (!query) return
    const onChange = (e: MediaQueryListEvent) => setWide(e.matches)
    query.addEventListener('change', onChange)
    return () => query.removeEventListener('change', onChange)
  }, [])
  return wide
}

export interface LivePreviewPanelProps {
  /** The merged page as the back end answered it. */
  html: string
  /** True while a preview is being made. */
  loading: boolean
  /** The frame's accessible name ("Letter preview", "Declaration preview"). */
  title?: string
}

export default function LivePreviewPanel({ html, loading, title = 'Document preview' }: LivePreviewPanelProps) {
  const wide = useWideWindow()
  const [open, setOpen] = useState(false)
  const shown = wide || open
  const height = wide ? 400 : Math.max(240, Math.round((typeof window !== 'undefined' ? window.innerHeight : 480) / 2))
  return (
    <section className="rounded border border-slate-200 bg-white" aria-label="Live preview">
      {/* Wide windows always show the preview, so only a narrow one has a control to fold it. */}
      {wide ? (
        <h3 className="px-3 py-2 font-medium">Live preview</h3>
      ) : (
        <h3>
          <button
            type="button"
            className="flex w-full items-center justify-between px-3 py-2 text-left font-medium focus-visible:outline focus-visible:outline-2"
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
          >
            Live preview
            <ChevronDown aria-hidden="true" className={cn('size-4 transition-transform', open && 'rotate-180')} />
          </button>
        </h3>
      )}
      {shown &&
        (loading ? (
          // The same height as the frame, so nothing below it moves while a preview is made.
          <p className="px-3 pb-3 text-sm text-slate-500" style={{ height }}>Generating preview…</p>
        ) : (
          <iframe title={title} sandbox="" srcDoc={html} className="w-full border-0" style={{ height }} />
        ))}
    </section>
  )
}
