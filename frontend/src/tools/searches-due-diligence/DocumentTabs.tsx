// The preview of the summary, the exports, and saved versions.
import { useCallback, useState } from 'react'
import { LegalDisclaimer } from '../../components/common'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { namedByToolWhenShared, useExportRunner, usePreviewLoader } from '../../components/tool/toolActions'
import { VersionHistory } from '../../components/tool/documents'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import * as sdd from './api'
import type { SddDetail, SddPreview } from './api'
import { sddKeys } from './queries'
import { sddExportTypes, type SddExportType } from './rules'
import { ActionCard } from './parts'

// The preview and the exports are made from the stored copy: an edit still
// waiting for its save is saved first (`flush`), or they would leave it out.
export function PreviewTab({ matterId, flush }: { matterId: string; flush: () => Promise<void> }) {
  const fetch = useCallback(() => flush().then(() => sdd.getPreviewHtml(matterId)), [matterId, flush])
  // A failed preview shows "No preview available" and no message.
  const { preview, loading, refresh } = usePreviewLoader<SddPreview>(fetch)
  return (
    <div className="space-y-4">
      <LegalDisclaimer />
      <div>
        <h2 className="text-xl font-semibold">Document preview</h2>
        <p className="text-sm text-muted-foreground">Live preview of due diligence summary and chase letters</p>
      </div>
      <div className="flex items-center justify-between gap-3">
        <p className="text-sm">Live preview of due diligence summary and chase letter</p>
        <Button variant="outline" disabled={loading} onClick={refresh}>Refresh</Button>
      </div>
      {preview ? (
        <>
          <ActionCard matterId={matterId} evaluation={preview.evaluation} />
          <iframe title="Due diligence preview" sandbox="" srcDoc={preview.html} className="h-[70vh] w-full rounded-md border bg-white" />
        </>
      ) : (
        <p className="text-sm text-muted-foreground">{loading ? 'Loading preview…' : 'No preview available'}</p>
      )}
    </div>
  )
}

const runnerOptions = { downloadName: namedByToolWhenShared('Searches') }

export function ExportTab({ matterId, flush }: { matterId: string; flush: () => Promise<void> }) {
  const { busy, run } = useExportRunner(undefined, runnerOptions)
  const [includeAttachments, setIncludeAttachments] = useState(true)
  const tile = (t: SddExportType) => (
    <div key={t.type} data-testid="sdd-export-tile" className="flex items-center justify-between gap-2 rounded-md border p-3">
      <div><p className="font-medium">{t.label}</p><p className="text-xs uppercase text-muted-foreground">{t.ext}</p></div>
      <Button size="sm" variant="outline" disabled={busy(t.type)} aria-label={`Export ${t.label}`}
        onClick={() => void run(t.type, () => flush().then(() => sdd.exportDocument(matterId, t.type)), 'Exported to ')}>
        {busy(t.type) ? '…' : 'Export'}
      </Button>
    </div>
  )
  const chase = sddExportTypes.filter((t) => t.type.startsWith('chase_'))
  const others = sddExportTypes.filter((t) => !t.type.startsWith('chase_'))
  return (
    <ExportPageLayout>
      <div>
        <h2 className="text-xl font-semibold">Generate &amp; Export</h2>
        <p className="text-sm text-muted-foreground">Export chase letters, checklist reports and full ZIP bundle</p>
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Card><CardHeader><CardTitle className="text-base">Chase letters</CardTitle></CardHeader><CardContent className="space-y-2">{chase.map(tile)}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Other documents</CardTitle></CardHeader><CardContent className="space-y-2">{others.map(tile)}</CardContent></Card>
      </div>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Full document bundle (ZIP)</CardTitle>
          <CardDescription>Summary, status certificate, chase letter, planning/BER checklists and manifest.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-wrap items-center gap-4">
          <Button disabled={busy('zip')} onClick={() => void run('zip', () => flush().then(() => sdd.exportZip(matterId, includeAttachments)), 'Exported bundle to ')}>
            {busy('zip') ? 'Exporting…' : 'Export ZIP'}
          </Button>
          <label htmlFor="sdd-include-attachments" className="flex items-center gap-2 text-sm">
            <input id="sdd-include-attachments" type="checkbox" checked={includeAttachments} onChange={(e) => setIncludeAttachments(e.target.checked)} />
            Include search result PDFs in bundle
          </label>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

export function HistoryTab({ matterId, onRestored, flush }: { matterId: string; onRestored: (d: SddDetail) => void; flush: () => Promise<void> }) {
  return (
    <VersionHistory<SddDetail> matterId={matterId} versions={sdd} queryKey={[...sddKeys.versions(matterId)]} onRestored={onRestored} saveWaitingEdit={flush}
      setup={{ description: 'Save and restore version snapshots of your due diligence matter', placeholder: 'e.g. Before completion searches', testId: 'sdd-version', failWording: 'reason' }} />
  )
}
