// A PDF drawn page by page with the bundled PDF.js, so a document previews
// the same in the desktop window (whose web view has no PDF viewer of its
// own) as in a browser. The library is loaded on first use.
import { useEffect, useRef, useState } from 'react'

type PdfJs = typeof import('pdfjs-dist/legacy/build/pdf.mjs')
let loading: Promise<PdfJs> | null = null

function pdfjs(): Promise<PdfJs> {
  loading ??= Promise.all([
    import('pdfjs-dist/legacy/build/pdf.mjs'),
    import('pdfjs-dist/legacy/build/pdf.worker.min.mjs?url'),
  ]).then(([lib, worker]) => {
    lib.GlobalWorkerOptions.workerSrc = worker.default
    return lib
  })
  return loading
}

function bytesOf(dataUrl: string): Uint8Array {
  const binary = atob(dataUrl.slice(dataUrl.indexOf(',') + 1))
  const out = new Uint8Array(binary.length)
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i)
  return out
}

/** At most this many pages are drawn; the rest are named. */
const MAX_PAGES = 20

export default function PdfPages({ dataUrl, title }: { dataUrl: string; title: string }) {
  const holder = useRef<HTMLDivElement>(null)
  const [state, setState] = useState<{ pages: number; error: string | null }>({ pages: 0, error: null })

  useEffect(() => {
    let cancelled = false
    const box = holder.current
    if (!box) return
    box.replaceChildren()
    setState({ pages: 0, error: null })
    void (async () => {
      try {
        const lib = await pdfjs()
        const doc = await lib.getDocument({ data: bytesOf(dataUrl), isEvalSupported: false }).promise
        if (cancelled) return
        setState({ pages: doc.numPages, error: null })
        for (let n = 1; n <= Math.min(doc.numPages, MAX_PAGES) && !cancelled; n++) {
          const page = await doc.getPage(n)
          const viewport = page.getViewport({ scale: 1 })
          const scale = Math.min(2, (box.clientWidth || 560) / viewport.width)
          const scaled = page.getViewport({ scale })
          const canvas = document.createElement('canvas')
          canvas.width = Math.floor(scaled.width)
          canvas.height = Math.floor(scaled.height)
          canvas.className = 'mx-auto mb-2 block border bg-white'
          canvas.setAttribute('role', 'img')
          canvas.setAttribute('aria-label', `${title}, page ${n}`)
          canvas.dataset.testid = 'cb-preview-page'
          box.appendChild(canvas)
          await page.render({ canvasContext: canvas.getContext('2d')!, viewport: scaled }).promise
        }
        await doc.destroy()
      } catch (err) {
        if (!cancelled) setState({ pages: 0, error: err instanceof Error ? err.message : String(err) })
      }
    })()
    return () => { cancelled = true }
  }, [dataUrl, title])

  return (
    <div className="max-h-[70vh] overflow-y-auto rounded-md border bg-muted/30 p-2 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring" data-testid="cb-pdf"
      role="region" aria-label={`Preview of ${title}`} tabIndex={0}>
      {state.error && <p className="text-sm text-red-700">The PDF could not be shown: {state.error}</p>}
      <div ref={holder} />
      {state.pages > MAX_PAGES && <p className="text-xs text-muted-foreground">Pages {MAX_PAGES + 1} to {state.pages} are not shown here.</p>}
    </div>
  )
}
