// The selected document's preview: its title and pages, the PDF drawn from
// its file.
import { useCallback, useEffect, useRef, useState } from 'react'
import { RefreshCw } from 'lucide-react'
import { readFileAsDataUrl } from '../../api/files'
import { fixedWords } from '../../lib/failToast'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { BundleItem } from './api'
import PdfPages from './PdfPages'

export default function DocumentPreview({ item }: { item: BundleItem | null }) {
  const path = item?.file_path ?? null
  // `failed`: the words of a failed read (the fixed text, or the message of an error raised here).
  const [state, setState] = useState<{ loading: boolean; url: string | null; failed: string | null }>({ loading: false, url: null, failed: null })
  // Only the latest read is shown: one begun for a document selected before
  // may end after it, and would put that file under this document's title.
  const latest = useRef(0)
  const read = useCallback(async () => {
    const mine = ++latest.current
    if (!path) { setState({ loading: false, url: null, failed: null }); return }
    setState({ loading: true, url: null, failed: null })
    try {
      const url = await readFileAsDataUrl(path)
      if (mine === latest.current) setState({ loading: false, url, failed: null })
    } catch (err) {
      if (mine === latest.current) setState({ loading: false, url: null, failed: fixedWords('Failed to load preview', err) })
    }
  }, [path])
  useEffect(() => { void read() }, [read, item?.id])

  if (!item) return <Card><CardContent className="pt-4 text-sm text-muted-foreground">Select a document to preview</CardContent></Card>
  return (
    <Card data-testid="cb-preview">
      <CardHeader className="flex flex-row items-start justify-between gap-2">
        <div>
          <CardTitle className="text-base">{item.title}</CardTitle>
          <p className="text-xs text-muted-foreground">{item.page_count !== null ? `${item.page_count} pages` : 'Page count unknown'}{item.exhibit_label ? ` · ${item.exhibit_label}` : ''}</p>
        </div>
        <Button size="sm" variant="outline" disabled={state.loading} onClick={() => void read()} aria-label="Refresh preview">
          <RefreshCw className={`h-4 w-4 ${state.loading ? 'animate-spin' : ''}`} aria-hidden /> Refresh
        </Button>
      </CardHeader>
      <CardContent>
        {state.loading ? <p className="text-sm text-muted-foreground">Loading preview…</p>
          : state.failed ? <p className="text-sm text-red-700">{state.failed}</p>
          : !state.url ? <p className="text-sm text-muted-foreground">No file attached</p>
          : path && /\.pdf$/i.test(path) ? <PdfPages dataUrl={state.url} title={item.title} />
          : <p className="text-sm text-muted-foreground">Preview not available for this file type: {path}</p>}
      </CardContent>
    </Card>
  )
}
