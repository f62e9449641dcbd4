// The diary's documents one by one, the case calendar and the package; each
// written file is opened with the system's program for it, or, with none for
// it, shown in its folder under the name of what was saved.
import { useState } from 'react'
import { toast } from 'sonner'
import { showExportError } from '../../lib/exportErrors'
import { downloadsThroughBrowser, openFile, openOrReveal, writtenText } from '../../lib/browserDownload'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { ddApi, type ExportResult } from './api'
import { failToast, useDd } from './DdContext'
import { exportDocuments } from './model'

export default function ExportTab() {
  const { matterId } = useDd()
  const [busy, setBusy] = useState<string | null>(null)

  async function run(key: string, action: () => Promise<ExportResult>, done: string, label: string) {
    setBusy(key)
    try {
      const r = await action()
      toast.success(writtenText(done, r.path))
      if (downloadsThroughBrowser()) openFile(r.path).catch((err) => failToast('Download failed', err))
      else void openOrReveal(r.path, label)
    } catch (err) {
      showExportError(err, 'Export failed')
    } finally {
      setBusy(null)
    }
  }

  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="dd-export">
        <h2 className="text-xl font-semibold">Export</h2>
        <Card>
          <CardHeader><CardTitle className="text-base">Individual documents</CardTitle></CardHeader>
          <CardContent>
            <ul className="divide-y">
              {exportDocuments.map((d) => (
                <li key={d.id} className="flex items-center justify-between gap-2 py-2 text-sm">
                  <span>{d.label} <span className="rounded bg-muted px-1 text-xs">{d.ext}</span></span>
                  <Button size="sm" variant="outline" aria-label={`Export ${d.label}`} disabled={busy === d.id}
                    onClick={() => void run(d.id, () => ddApi.exportDocument(matterId, d.id), 'Exported to ', 'export')}>
                    {busy === d.id ? 'Exporting…' : 'Export'}
                  </Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Calendar & package</CardTitle></CardHeader>
          <CardContent className="flex flex-wrap gap-2">
            <Button variant="outline" disabled={busy === 'ics'} onClick={() => void run('ics', () => ddApi.exportIcs(matterId), 'Exported calendar to ', 'case calendar (.ics)')}>
              {busy === 'ics' ? 'Exporting…' : 'Export ICS calendar'}
            </Button>
            <Button disabled={busy === 'zip'} onClick={() => void run('zip', () => ddApi.exportZip(matterId), 'Exported package to ', 'ZIP package')}>
              {busy === 'zip' ? 'Exporting…' : 'Export ZIP bundle'}
            </Button>
          </CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
