// Exporting the requisitions letters, checklists and the whole bundle: each
// written into the matter's export folder and, in a plain browser, downloaded.
import { useState } from 'react'
import { toast } from 'sonner'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { namedByToolWhenShared, useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Select } from '../../components/ui/input'
import { rotApi } from './api'
import { BlockersCard, Field } from './Cards'
import { exportDocuments, exportModes } from './model'
import { emailText } from './PreviewTab'
import { fixedToast, useRot } from './RotContext'
import { EvaluationReadFailed } from '../../components/tool/EvaluationReadFailed'

const exportFailed = (err: unknown) => fixedToast('Export failed', err)
const runnerOptions = { downloadName: namedByToolWhenShared('Requisitions') }

export default function ExportTab() {
  const rot = useRot()
  const { matterId, detail, evaluation, saveWaitingEdit } = rot
  const { busy, run } = useExportRunner(exportFailed, runnerOptions)
  // The exports read the stored record: an edit typed on another tab that
  // still waits for its save goes out first, or it is missing from the file.
  const fromStored = <T,>(exportIt: () => Promise<T>) => async () => { await saveWaitingEdit(); return exportIt() }
  const [mode, setMode] = useState<string>(detail?.meta.export_mode ?? 'first')

  async function copyEmail() {
    try {
      const text = await emailText(matterId, null)
      if (!text) { toast.error('No cover letter text available'); return }
      await navigator.clipboard.writeText(text)
      toast.success('Cover email copied to clipboard')
    } catch (err) {
      fixedToast('Failed to copy email', err)
    }
  }

  return (
    <ExportPageLayout>
      <div data-testid="rot-export" className="space-y-4">
        <div>
          <h2 className="text-xl font-semibold">Generate &amp; Export</h2>
          <p className="text-sm text-muted-foreground">Export requisitions letters, rejoinders and document bundles</p>
        </div>
        <BlockersCard evaluation={evaluation} />
        <EvaluationReadFailed read={rot} what="The requisitions' progress, blockers and risks" testId="rot-evaluation-unread" withReason={false} />
        <Card>
          <CardHeader><CardTitle className="text-base">Export options</CardTitle></CardHeader>
          <CardContent className="flex flex-col gap-3 md:flex-row md:items-end">
            <div className="flex-1">
              <Field id="rot-export-mode" label="Export mode">
                <Select id="rot-export-mode" value={mode} onChange={(e) => setMode(e.target.value)}>
                  {exportModes.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                </Select>
              </Field>
              <p className="mt-1 text-xs text-muted-foreground">Export mode is saved on the matter overview page.</p>
            </div>
            <Button variant="outline" onClick={() => void copyEmail()}>Copy email to clipboard</Button>
          </CardContent>
        </Card>
        <div className="grid gap-3 md:grid-cols-2">
          {exportDocuments.map((doc) => (
            <div key={doc.id} data-testid="rot-export-tile" className="flex items-center justify-between gap-2 rounded-md border p-3">
              <div><p className="font-medium">{doc.label}</p><p className="text-xs text-muted-foreground">{doc.ext.toUpperCase()}</p></div>
              <Button size="sm" variant="outline" disabled={busy(doc.id)} aria-label={`Export ${doc.label}`}
                onClick={() => void run(doc.id, fromStored(() => rotApi.exportDocument(matterId, doc.id)), 'Exported to ')}>
                {busy(doc.id) ? 'Exporting…' : 'Export'}
              </Button>
            </div>
          ))}
        </div>
        <Card>
          <CardHeader><CardTitle className="text-base">Full document bundle (ZIP)</CardTitle><CardDescription>All requisitions documents in PDF and Word formats.</CardDescription></CardHeader>
          <CardContent>
            <Button disabled={busy('zip')} onClick={() => void run('zip', fromStored(() => rotApi.exportZip(matterId)), 'Exported bundle to ')}>{busy('zip') ? 'Exporting…' : 'Export ZIP'}</Button>
          </CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
