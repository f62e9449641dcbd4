// The register's documents one by one, and the whole package; in a plain
// browser each written file comes down as a download.
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { urApi } from './api'
import { exportDocuments } from './model'
import { reasonToast, useUr } from './UrContext'

const exportFailed = (err: unknown) => reasonToast('Export failed', err)
// In the window the written file is opened, or shown in its folder when no
// program opens it, named by what was exported.
const opened = (key: string) => exportDocuments.find((d) => d.id === key)?.label ?? 'ZIP package'
const runnerOptions = { opened }

export default function ExportTab() {
  const { matterId } = useUr()
  const { busy, run } = useExportRunner(exportFailed, runnerOptions)

  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="ur-export">
        <div>
          <h2 className="text-xl font-semibold">Export</h2>
          <p className="text-sm text-muted-foreground">Generate register summaries, chase letters and audit documents.</p>
        </div>
        <Card>
          <CardHeader><CardTitle className="text-base">Individual documents</CardTitle></CardHeader>
          <CardContent>
            <ul className="divide-y">
              {exportDocuments.map((d) => (
                <li key={d.id} className="flex items-center justify-between gap-2 py-2 text-sm">
                  <span>{d.label} <span className="text-xs text-muted-foreground">{d.ext}</span></span>
                  <Button size="sm" variant="outline" aria-label={`Export ${d.label}`} disabled={busy(d.id)}
                    onClick={() => void run(d.id, () => urApi.exportDocument(matterId, d.id), 'Exported to ')}>
                    {busy(d.id) ? 'Exporting…' : 'Export'}
                  </Button>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Full package</CardTitle></CardHeader>
          <CardContent>
            <Button disabled={busy('zip')} onClick={() => void run('zip', () => urApi.exportZip(matterId), 'Exported package to ')}>
              {busy('zip') ? 'Exporting…' : 'Export ZIP package'}
            </Button>
          </CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
