// Writing the contract's documents: where to (the firm's export folder, or
// in the window a folder the user picks; a plain browser reaches no folder
// on this computer, so there the file always goes into the export folder and
// comes down as a download), under what name, with or without the firm's
// letterhead; and the firm's own Word contract template.
import { useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { isInsideShell } from '../../api/bridge'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { useExportRunner } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { chooseFolder } from '../../lib/fileChooser'
import * as cfs from './api'
import type { MatterPayload } from './api'
import { contractKeys } from './queries'
import { contractExportTypes, exportBlockers, exportFileName, exportPath, type ContractExportType } from './rules'

/** A refused export: the message of every error to fix, in validation order, joined by "; ". */
function refuseExport(blockers: string[]) {
  toast.error(blockers.join('; '))
}

/** The folder the window's picker gives; null when the user cancels or it cannot open (said in a toast). */
function pickedFolder(title?: string): Promise<string | null> {
  return chooseFolder('', title).catch((err: unknown) => { toast.error(errorText(err, 'Could not open the folder picker')); return null })
}

export default function ExportTab({ matterId, data, templatePath, flush }: {
  matterId: string
  data: MatterPayload
  templatePath: string | null
  flush: () => Promise<void>
}) {
  const queryClient = useQueryClient()
  const [fileName, setFileName] = useState('')
  const [branding, setBranding] = useState(true)
  const [askFolder, setAskFolder] = useState(true)
  const { busy, run } = useExportRunner()
  // Only the window can show this computer's folders.
  const canPickFolder = isInsideShell()

  // The file is written into the export folder unless the window's user
  // picks another; a cancelled pick stops before the contract is checked.
  const exportOne = (t: ContractExportType) => run(t.type, async () => {
    let folder: string | null = null
    if (canPickFolder && askFolder) {
      folder = await pickedFolder('Select save location')
      if (!folder) return null
    }
    const blockers = exportBlockers(t.type, await cfs.validateMatterData(data))
    if (blockers.length) {
      refuseExport(blockers)
      return null
    }
    await flush()
    const name = exportFileName(t, fileName, data.property.address)
    const path = await cfs.exportDocument({ matterId, exportType: t.type, outputPath: folder ? exportPath(folder, name) : '', fileName: name, includeBranding: branding })
    void queryClient.invalidateQueries({ queryKey: contractKeys.exports(matterId) })
    return path
  }, 'Exported to ')

  return (
    <ExportPageLayout>
      <div data-testid="contract-export">
        <h2 className="text-xl font-semibold">Generate &amp; Export</h2>
        <p className="text-sm text-muted-foreground">Create PDF and Word documents for this matter</p>
      </div>
      {templatePath && (
        <p className="rounded-md border border-primary/40 bg-primary/5 p-3 text-sm" data-testid="contract-template-active">
          <strong>Custom Word template active.</strong> Contract for Sale (Word) exports will use your imported template with placeholders filled from this matter. PDF contract exports use the built-in layout.
        </p>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Export options</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="cfs-export-name" label="File name (optional)">
            <Input id="cfs-export-name" value={fileName} placeholder="Auto-generated if blank" onChange={(e) => setFileName(e.target.value)} />
          </Field>
          <div className="space-y-2 text-sm">
            <label className="flex items-center gap-2"><input type="checkbox" checked={branding} onChange={(e) => setBranding(e.target.checked)} /> Include firm branding on documents</label>
            {canPickFolder && <label className="flex items-center gap-2"><input type="checkbox" checked={askFolder} onChange={(e) => setAskFolder(e.target.checked)} /> Ask where to save (otherwise the firm's export folder)</label>}
          </div>
        </CardContent>
      </Card>
      <div className="grid gap-3 md:grid-cols-2">
        {contractExportTypes.map((t) => (
          <Card key={t.type} data-testid="contract-export-card">
            <CardContent className="flex items-center justify-between gap-2 p-4">
              <div><p className="font-medium">{t.label}</p><p className="text-xs uppercase text-muted-foreground">{t.extension}</p></div>
              <Button size="sm" variant="outline" disabled={busy(t.type)} aria-label={`Export ${t.label}`} onClick={() => void exportOne(t)}>{busy(t.type) ? 'Exporting…' : 'Export'}</Button>
            </CardContent>
          </Card>
        ))}
      </div>
      <TemplateCard templatePath={templatePath} />
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Full Requisitions on Title tool</CardTitle>
          <CardDescription>The basic requisitions letter above covers a summary only. Use the dedicated Requisitions on Title module for the full checklist, vendor replies, rejoinders, chase tracking, and document bundles. Create a ROT case from the same matter or open the tool hub to start a new one.</CardDescription>
        </CardHeader>
        <CardContent><Link className="text-sm text-primary underline-offset-4 hover:underline" to="/tools/requisitions-on-title">Open in Requisitions on Title →</Link></CardContent>
      </Card>
      <p className="text-sm text-muted-foreground"><strong>Important:</strong> Generated documents use template version 2024.1-DRAFT. Always verify against the current Law Society of Ireland Contract for Sale edition before execution. This software does not provide legal advice.</p>
    </ExportPageLayout>
  )
}

/** The firm's own Word contract: upload, remove, a sample to start from, and its placeholders. */
function TemplateCard({ templatePath }: { templatePath: string | null }) {
  const queryClient = useQueryClient()
  const fileInput = useRef<HTMLInputElement>(null)
  const [busy, setBusy] = useState(false)
  const sampling = useExportRunner()
  const help = useQuery({ queryKey: contractKeys.placeholders, queryFn: cfs.getPlaceholderHelp, staleTime: Infinity })
  const refresh = () => queryClient.invalidateQueries({ queryKey: contractKeys.templatePath })

  async function act(action: () => Promise<string | null>, done: (answer: string | null) => string) {
    setBusy(true)
    try {
      const answer = await action()
      await refresh()
      toast.success(done(answer))
    } catch (err) {
      toast.error(errorText(err, 'The template could not be changed'))
    } finally {
      setBusy(false)
    }
  }

  async function upload(file: File) {
    const bytes = new Uint8Array(await file.arrayBuffer())
    await act(() => cfs.saveContractTemplate(file.name, bytes), () => 'Word contract template saved')
  }

  // In the window into a folder the user picks; in a plain browser into the
  // export folder, and downloaded.
  const sample = () => sampling.run('sample', async () => {
    let outputPath = ''
    if (isInsideShell()) {
      const folder = await pickedFolder()
      if (!folder) return null
      outputPath = exportPath(folder, 'Contract_Template_Sample.docx')
    }
    return cfs.exportSampleContractTemplate(outputPath)
  }, 'Sample template saved to ')

  return (
    <Card data-testid="contract-template-card">
      <CardHeader>
        <CardTitle className="text-base">Firm Word contract template</CardTitle>
        <CardDescription>{templatePath ? `In use: ${templatePath}` : 'None: Word exports use the built-in contract.'}</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3 text-sm">
        <div className="flex flex-wrap gap-2">
          <input ref={fileInput} type="file" accept=".docx" className="sr-only" aria-label="Word contract template file" data-testid="contract-template-input"
            onChange={(e) => { const f = e.target.files?.[0]; e.target.value = ''; if (f) void upload(f) }} />
          <Button variant="outline" size="sm" disabled={busy} onClick={() => fileInput.current?.click()}>Upload template (.docx)</Button>
          <Button variant="outline" size="sm" disabled={busy || !templatePath} onClick={() => void act(async () => { await cfs.clearContractTemplate(); return null }, () => 'Word contract template removed')}>Remove template</Button>
          <Button variant="ghost" size="sm" disabled={busy || sampling.anyBusy} onClick={() => void sample()}>Download sample template</Button>
        </div>
        <details>
          <summary className="cursor-pointer">Placeholders</summary>
          <ul className="mt-2 grid gap-1 sm:grid-cols-2">
            {help.data?.map((h) => <li key={h.key}><code>{h.key}</code> — {h.description}</li>)}
          </ul>
        </details>
      </CardContent>
    </Card>
  )
}
