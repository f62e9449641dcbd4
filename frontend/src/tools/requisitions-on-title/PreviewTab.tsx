// The live preview of the requisitions letter, with its risks, and the
// cover email copied to the clipboard.
import { useCallback, useEffect, useRef, useState } from 'react'
import { RefreshCw } from 'lucide-react'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { Button } from '../../components/ui/button'
import { cn } from '../../lib/cn'
import { rotApi, type RotPreview } from './api'
import { RiskList } from './Cards'
import { htmlText } from './model'
import { fixedToast, useRot } from './RotContext'

/** The cover letter template, else the preview's text; none when both are empty. */
export async function emailText(matterId: string, preview: RotPreview | null): Promise<string> {
  const settings = await rotApi.getSettings()
  const template = settings.cover_letter_template.trim()
  if (template) return template
  const page = preview ?? (await rotApi.getPreview(matterId))
  return htmlText(page.html)
}

export default function PreviewTab() {
  const { matterId, detail } = useRot()
  const [preview, setPreview] = useState<RotPreview | null>(null)
  const [loading, setLoading] = useState(true)
  const run = useRef(0)
  const refresh = useCallback(() => {
    const mine = ++run.current
    setLoading(true)
    // A preview that could not be made is told, not left to pass for none.
    rotApi.getPreview(matterId)
      .then((p) => mine === run.current && setPreview(p), (err) => {
        if (mine !== run.current) return
        setPreview(null)
        fixedToast('Failed to load preview', err)
      })
      .finally(() => mine === run.current && setLoading(false))
  }, [matterId])
  // Fetched when the tab opens and again whenever the stored document changes.
  useEffect(() => refresh(), [refresh, detail?.updated_at])

  async function copyEmail() {
    try {
      const settings = await rotApi.getSettings()
      let text = settings.cover_letter_template.trim()
      if (!text && preview) text = htmlText(preview.html)
      if (!text) { toast.error('No email text available'); return }
      await navigator.clipboard.writeText(text)
      toast.success('Email copied to clipboard')
    } catch (err) {
      fixedToast('Failed to copy to clipboard', err)
    }
  }

  const mode = (detail?.meta.export_mode ?? 'first').replaceAll('_', ' ')
  return (
    <div className="space-y-4" data-testid="rot-preview">
      <div>
        <h2 className="text-xl font-semibold">Document preview</h2>
        <p className="text-sm text-muted-foreground">Live preview — {mode} mode</p>
      </div>
      <LegalDisclaimer />
      <div className="flex flex-wrap items-center justify-between gap-2 rounded-md border p-2">
        <span className="text-sm font-medium">Live preview of requisitions letter</span>
        <div className="flex gap-2">
          <Button size="sm" variant="outline" onClick={() => void copyEmail()}>Copy email</Button>
          <Button size="sm" variant="outline" onClick={refresh} disabled={loading}>
            <RefreshCw aria-hidden="true" className={cn('size-4', loading && 'animate-spin')} />Refresh
          </Button>
        </div>
      </div>
      {preview && preview.evaluation.risks.length > 0 && (
        <RiskList risks={preview.evaluation.risks} className="space-y-1 text-sm" />
      )}
      {preview ? (
        <iframe title="Requisitions preview" sandbox="" srcDoc={preview.html} className="h-[70vh] w-full rounded-md border bg-white" />
      ) : (
        <p className="text-sm text-muted-foreground">{loading ? 'Loading preview…' : 'No preview available'}</p>
      )}
    </div>
  )
}
