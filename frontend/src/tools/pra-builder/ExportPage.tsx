// Exporting the matter's registration: the PDF set, the Word form of the
// first application and the whole package (filed with the matter's
// documents), with the cover letter chosen from the firm's templates; and
// the firm's cover-letter templates carried in and out as template files.
import { useCallback, useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { Loader2 } from 'lucide-react'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { isInsideShell } from '../../api/bridge'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { chooseFile, dataUrlBase64, exportSavePath } from '../../lib/fileChooser'
import BackToCase from './BackToCase'
import { praApi, praTemplatesApi, type ExportFileResult, type MatterDetail } from './api'
import { praKeys, useCoverLetters, useDefaultExportsPath } from './queries'
import { exportLine, exportListLine } from './rules'
import { blankAsNull } from '../../lib/blankAsNull'

type Kind = 'pdf' | 'docx' | 'zip'

export default function ExportPage({ matterId, detail }: { matterId: string; detail: MatterDetail }) {
  const queryClient = useQueryClient()
  const letters = useCoverLetters()
  const defaultPath = useDefaultExportsPath()
  const [templateId, setTemplateId] = useState<string | null>(null)
  const [result, setResult] = useState<ExportFileResult | null>(null)
  const [failure, setFailure] = useState<string | null>(null)
  const failed = useCallback((err: unknown) => setFailure(errorText(err, 'Export failed')), [])
  const { busy, anyBusy, run: runExport } = useExportRunner(failed)
  const m = detail.matter
  const none = detail.applications.length === 0
  const spinner = anyBusy ? <Loader2 aria-hidden data-testid="pra-export-spinner" className="mr-1 h-4 w-4 animate-spin" /> : null

  useEffect(() => {
    const list = letters.data
    if (list?.length && !templateId) setTemplateId((list.find((t) => t.is_default) ?? list[0]).id)
  }, [letters.data, templateId])

  // Written into the matter's export folder; in a plain browser each file
  // written (the PDF set is three) then comes down as a download.
  const run = (kind: Kind) => runExport(kind, async () => {
    // A new export replaces what the last one showed, success or failure.
    setResult(null)
    setFailure(null)
    const r = kind === 'pdf' ? await praApi.exportPdf(matterId, templateId)
      : kind === 'docx' ? await praApi.exportDocx(matterId)
      : await praApi.exportZip(matterId, templateId)
    setResult(r)
    await queryClient.invalidateQueries({ queryKey: praKeys.detail(matterId) })
    return { path: r.file_path, others: r.also_written }
  }, 'Exported ')

  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="pra-export">
        <div className="flex items-start gap-2">
          <BackToCase matterId={matterId} />
          <div>
            <h2 className="text-xl font-semibold">Export Matter</h2>
            <p className="text-sm text-muted-foreground">{blankAsNull(m.reference) ?? 'No reference'} – {m.title}</p>
          </div>
        </div>
        {result ? (
          <Card data-testid="pra-export-result"><CardHeader><CardTitle className="text-base">Export complete</CardTitle></CardHeader>
            <CardContent className="text-sm">
              <p className="font-medium">{result.file_name}</p>
              {/* Where it lies means something only on this computer's own screen. */}
              {isInsideShell() ? <p className="break-all text-muted-foreground">{result.file_path}</p> : null}
            </CardContent>
          </Card>
        ) : null}
        {failure ? <p role="alert" data-testid="pra-export-error" className="rounded-md border border-destructive p-3 text-sm text-destructive">{failure}</p> : null}
        <Card>
          <CardHeader><CardTitle className="text-base">Applications in this export</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm">
            <p>Export includes <strong>all applications</strong> in this matter. Individual application selection is not available — each export bundles every LR Form 17 and ROD Form 1 application together with properties, checklist, and firm details.</p>
            {none ? <p>No applications in this matter. Add at least one application before exporting.</p> : (
              <ol className="list-decimal pl-5">
                {detail.applications.map((entry) => (
                  <li key={entry.application.id}>{exportListLine(entry)}</li>
                ))}
              </ol>
            )}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Export Matter</CardTitle></CardHeader>
          <CardContent className="space-y-3 text-sm">
            {/* A list that could not be read is told, never shown as a firm without cover letters. */}
            {letters.isError ? (
              <StatusReadFailed what="The cover letter templates" query={letters} testId="pra-cover-letters-failed" />
            ) : letters.data?.length ? (
              <Field id="pra-cover-letter" label="Cover Letter Template">
                <Select id="pra-cover-letter" value={templateId ?? ''} onChange={(e) => setTemplateId(e.target.value || null)}>
                  <option value="" disabled>Select template</option>
                  {letters.data.map((t) => <option key={t.id} value={t.id}>{t.name}{t.is_default ? ' (Default)' : ''}</option>)}
                </Select>
              </Field>
            ) : null}
            <div className="rounded-md border p-3">
              <p className="font-medium">Save location</p>
              {/* A folder that cannot be worked out is told, never shown as a default folder the exports cannot use. */}
              <p data-testid="pra-save-location" className={`break-all ${defaultPath.isError ? 'text-destructive' : 'text-muted-foreground'}`}>
                {defaultPath.isError ? `The save location could not be read: ${errorText(defaultPath.error, 'no reason given')}`
                  : defaultPath.data || 'Default folder'}
              </p>
              <p>Change this in <Link className="underline" to="/settings">Settings → Export Location</Link>.</p>
            </div>
            <p>{exportLine(detail)}</p>
            <div className="flex flex-wrap gap-2">
              {/* Exports of one matter run one after another: while any runs, all three turn. */}
              <Button disabled={anyBusy || none} onClick={() => void run('pdf')}>{spinner}{busy('pdf') ? 'Exporting…' : 'Export PDF'}</Button>
              <Button variant="outline" disabled={anyBusy || none} onClick={() => void run('docx')}>{spinner}{busy('docx') ? 'Exporting…' : 'Export DOCX'}</Button>
              <Button variant="outline" disabled={anyBusy} onClick={() => void run('zip')}>{spinner}{busy('zip') ? 'Exporting…' : 'Export ZIP'}</Button>
            </div>
          </CardContent>
        </Card>
        <TemplateFiles selected={templateId} />
      </div>
    </ExportPageLayout>
  )
}

function TemplateFiles({ selected }: { selected: string | null }) {
  const queryClient = useQueryClient()
  const [busy, setBusy] = useState(false)
  const templateFailed = useCallback((err: unknown) => toast.error(errorText(err, 'Template file failed')), [])
  const exporting = useExportRunner(templateFailed)

  async function importOne() {
    setBusy(true)
    try {
      // The native dialog gives a path; a plain browser's file input gives the bytes.
      const file = await chooseFile(['json'])
      if (!file) return
      const t = file.path
        ? await praTemplatesApi.importOne(file.path)
        : await praTemplatesApi.importOne(file.name, { file_name: file.name, content_base64: dataUrlBase64(await file.dataUrl()) })
      await queryClient.invalidateQueries({ queryKey: praKeys.coverLetters })
      toast.success(`Imported "${t.name}"`)
    } catch (err) {
      templateFailed(err)
    } finally {
      setBusy(false)
    }
  }
  // In the window the user chooses where; a plain browser writes into the
  // export folder, asking nothing, and downloads the file written.
  const exportOne = () => exporting.run('one', async () => {
    if (!selected) return null
    const path = await exportSavePath({ title: 'Export cover letter template', defaultPath: 'cover-letter.json', filters: [{ name: 'Template pack', extensions: ['json'] }] })
    return path ? praTemplatesApi.exportOne(selected, path) : null
  }, 'Template exported to ')
  const exportAll = () => exporting.run('all', async () => {
    const path = await exportSavePath({ title: 'Export all templates', defaultPath: 'pra-templates.zip', filters: [{ name: 'Template archive', extensions: ['zip'] }] })
    return path ? praTemplatesApi.exportAll(path) : null
  }, 'Templates exported to ')
  const anyBusy = busy || exporting.anyBusy
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Cover letter templates</CardTitle></CardHeader>
      <CardContent className="flex flex-wrap gap-2">
        <Button variant="outline" disabled={anyBusy} onClick={() => void importOne()}>Import template</Button>
        <Button variant="outline" disabled={anyBusy || !selected} onClick={() => void exportOne()}>Export selected template</Button>
        <Button variant="outline" disabled={anyBusy} onClick={() => void exportAll()}>Export all templates</Button>
      </CardContent>
    </Card>
  )
}
