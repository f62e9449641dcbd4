// The diary's documents one by one, the case calendar and the package, each
// busy only while its own export runs; each written file is opened with the
// system's program for it, or, with none for it, shown in its folder under
// the name of what was saved (in a plain browser it comes down instead).
import { showExportError } from '../../lib/exportErrors'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { ddApi, type ExportResult } from './api'
import { useDd } from './DdContext'
import { exportDocuments } from './model'

const exportFailed = (err: unknown) => showExportError(err, 'Export failed')
// What a file no program opens is named by, beside its folder.
const openedLabels: Record<string, string> = { ics: 'case calendar (.ics)', zip: 'ZIP package' }
const runnerOptions = { opened: (key: string) => openedLabels[key] ?? 'export' }

export default function ExportTab() {
  const { matterId } = useDd()
  const runner = useExportRunner(exportFailed, runnerOptions)

  // The runner tells of the file and, in a plain browser, downloads it; in
  // the window it opens it.
  function run(key: string, action: () => Promise<ExportResult>, done: string) {
    return runner.run(key, async () => (await action()).path, done)
  }
  const busy = runner.busy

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
                  <Button size="sm" variant="outline" aria-label={`Export ${d.label}`} disabled={busy(d.id)}
                    onClick={() => void run(d.id, () => ddApi.exportDocument(matterId, d.id), 'Exported to ')}>
                    {busy(d.id) ? 'Exporting…' : 'Export'}
                  </Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Calendar & package</CardTitle></CardHeader>
          <CardContent className="flex flex-wrap gap-2">
            <Button variant="outline" disabled={busy('ics')} onClick={() => void run('ics', () => ddApi.exportIcs(matterId), 'Exported calendar to ')}>
              {busy('ics') ? 'Exporting…' : 'Export ICS calendar'}
            </Button>
            <Button disabled={busy('zip')} onClick={() => void run('zip', () => ddApi.exportZip(matterId), 'Exported package to ')}>
              {busy('zip') ? 'Exporting…' : 'Export ZIP bundle'}
            </Button>
          </CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
