// What leaves the statement: the live preview, the exports (written into the
// matter's export folder, whose path the toast names: no save dialog is
// offered, as the file could not go anywhere else) and labelled versions.
import { useMutation, useQueryClient } from '@tanstack/react-query'
import { Download, RefreshCw } from 'lucide-react'
import { useState } from 'react'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import * as cs from './api'
import { exportTypes } from './rules'
import { ChecklistCard, ReadProblem, WarningsList, type CsTabProps } from './CsParts'
import { csKeys, useCsPreview, useCsVersions } from './queries'
import { handOverExport, writtenText } from '../../lib/browserDownload'
import { dateTimeIE } from '../../lib/dates'
import { useReadFailureToast } from '../../lib/useReadFailure'

export function PreviewTab({ matterId }: CsTabProps) {
  const preview = useCsPreview(matterId)
  // A preview that could not be made is told, not left to pass for none.
  useReadFailureToast(preview, 'Failed to load preview', 'reason')
  return (
    <div className="space-y-4">
      <LegalDisclaimer />
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">Document preview</h2>
          <p className="text-sm text-muted-foreground">Live preview of closing statement and client summary</p>
        </div>
        <Button variant="outline" onClick={() => void preview.refetch()} disabled={preview.isFetching}>
          <RefreshCw aria-hidden="true" className={preview.isFetching ? 'size-4 animate-spin' : 'size-4'} /> Refresh
        </Button>
      </div>
      {preview.data && !preview.isError ? (
        <>
          <ChecklistCard evaluation={preview.data.evaluation} />
          <WarningsList warnings={preview.data.warnings} />
          <iframe title="Closing statement preview" sandbox="" srcDoc={preview.data.html} className="h-[70vh] w-full rounded-md border bg-white" />
        </>
      ) : (
        <p className="text-sm text-muted-foreground">{preview.isFetching ? 'Loading preview…' : 'No preview available'}</p>
      )}
    </div>
  )
}

export function ExportTab({ matterId, evaluation, readProblems, flush }: CsTabProps) {
  const [busy, setBusy] = useState<string | null>(null)
  const exportOne = async (id: string) => {
    setBusy(id)
    try {
      await flush()
      const r = await cs.exportDocument(matterId, id)
      toast.success(writtenText('Exported to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      toast.error(errorText(err, 'Export failed'))
    } finally {
      setBusy(null)
    }
  }
  const exportAll = async () => {
    setBusy('zip')
    try {
      await flush()
      const r = await cs.exportZip(matterId)
      toast.success(writtenText('Exported bundle to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      toast.error(errorText(err, 'Export failed'))
    } finally {
      setBusy(null)
    }
  }
  return (
    <ExportPageLayout>
      <div>
        <h2 className="text-xl font-semibold">Generate &amp; Export</h2>
        <p className="text-sm text-muted-foreground">Export closing statement documents and full ZIP bundle</p>
        <p className="text-xs text-muted-foreground">Files are written to this matter's closing statement folder in the export folder and filed with the matter's documents.</p>
      </div>
      <ReadProblem text={readProblems?.checklist} />
      {evaluation && !evaluation.can_export && (
        <Card className="border-amber-300 bg-amber-50 text-amber-900 dark:bg-amber-950 dark:text-amber-100">
          <CardHeader><CardTitle className="text-base">Checklist incomplete</CardTitle></CardHeader>
          <CardContent className="text-sm">
            <p>Complete required checklist items before exporting, or acknowledge blockers on the Overview tab.</p>
            <ul className="list-disc pl-5">{evaluation.blockers.map((b, k) => <li key={k}>{b}</li>)}</ul>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Individual documents</CardTitle></CardHeader>
        <CardContent className="grid gap-2 sm:grid-cols-2">
          {exportTypes.map((t) => (
            <div key={t.id} className="flex items-center justify-between gap-2 rounded-md border p-2 text-sm">
              <span>{t.label}</span>
              <span className="flex items-center gap-2">
                <Badge variant="outline">{t.ext.toUpperCase()}</Badge>
                <Button size="sm" variant="outline" aria-label={`Export ${t.label}`} disabled={busy === t.id} onClick={() => void exportOne(t.id)}>
                  {busy === t.id ? '…' : <Download aria-hidden="true" className="size-4" />}
                </Button>
              </span>
            </div>
          ))}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Full document bundle (ZIP)</CardTitle></CardHeader>
        <CardContent className="space-y-2 text-sm">
          <p>Closing statement, client summary, apportionment breakdown, funds flow diagram, calculations workbook and manifest.</p>
          <Button disabled={busy === 'zip'} onClick={() => void exportAll()}>{busy === 'zip' ? 'Exporting…' : 'Export ZIP'}</Button>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

export function HistoryTab({ matterId, flush, replaceDocument }: CsTabProps) {
  const queryClient = useQueryClient()
  const [label, setLabel] = useState('')
  const versions = useCsVersions(matterId)
  // A list that could not be read must not pass for no versions.
  useReadFailureToast(versions, 'Failed to load versions', 'reason')
  const save = useMutation({
    mutationFn: async (l: string) => { await flush(); return cs.saveVersion(matterId, l) },
    onSuccess: async () => {
      setLabel('')
      await queryClient.invalidateQueries({ queryKey: csKeys.versions(matterId) })
      toast.success('Version snapshot saved')
    },
    onError: (err) => { toast.error(errorText(err, 'Failed to save version')) },
  })
  const restore = useMutation({
    mutationFn: async (id: string) => { await flush(); return cs.restoreVersion(id) },
    onSuccess: async (d) => {
      await queryClient.invalidateQueries({ queryKey: csKeys.versions(matterId) })
      await replaceDocument(d)
      toast.success('Version restored')
    },
    onError: (err) => { toast.error(errorText(err, 'Restore failed')) },
  })
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">History</h2>
        <p className="text-sm text-muted-foreground">Save and restore version snapshots of your closing statement</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Save snapshot</CardTitle></CardHeader>
        <CardContent className="flex flex-col gap-2 sm:flex-row sm:items-end">
          <div className="flex-1 space-y-1.5">
            <Label htmlFor="cs-version-label">Version label</Label>
            <Input id="cs-version-label" value={label} placeholder="e.g. Before completion date change" onChange={(e) => setLabel(e.target.value)} />
          </div>
          <Button disabled={save.isPending} onClick={() => {
            if (!label.trim()) { toast.error('Version label is required'); return }
            save.mutate(label.trim())
          }}>{save.isPending ? 'Saving…' : 'Save version'}</Button>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Version history</CardTitle></CardHeader>
        <CardContent className="text-sm">
          {versions.isPending ? <p>Loading versions…</p> : !versions.data?.length ? (versions.isSuccess && <p className="text-muted-foreground">No saved versions yet.</p>) : (
            <ul className="divide-y">
              {versions.data.map((v) => (
                <li key={v.id} className="flex items-center justify-between gap-2 py-2">
                  <span><span className="font-medium">{v.label}</span> <span className="text-muted-foreground">{dateTimeIE(v.created_at)}</span></span>
                  <Button size="sm" variant="outline" disabled={restore.isPending} onClick={() => restore.mutate(v.id)}>Restore</Button>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
