// Save, open and reveal buttons for one generated document's Word and PDF
// files. Saving goes through the native save dialog and the tool's export
// command, which copies the stored file to the chosen path; in a plain
// browser, which can neither show a save dialog nor open Word, each button
// downloads the stored file instead.
import { useState } from 'react'
import { FileText, FolderOpen, Save } from 'lucide-react'
import { toast } from 'sonner'
import { saveDialog } from '../../../api/dialog'
import { downloadFile, downloadsThroughBrowser, openFile, revealFile, writtenText } from '../../../lib/browserDownload'
import { isLibreOfficeError, showExportError } from '../../../lib/exportErrors'
import { reasonToast } from '../../../lib/failToast'
import { Badge } from '../../ui/badge'
import { Button } from '../../ui/button'
import { safeFileName } from './exportNames'
import { toastFailure } from './failure'

export type ExportFormat = 'docx' | 'pdf'

/** The fields of a generated document the buttons read. */
export interface ExportableDocument {
  id: string
  title: string
  output_docx_path: string | null
  output_pdf_path: string | null
}

export interface ExportButtonsProps {
  document: ExportableDocument
  /** Copies the document's file of the format to the path and answers where it went. */
  exportFile: (documentId: string, format: ExportFormat, outputPath: string) => Promise<{ path: string }>
  compact?: boolean
  /** What the tool calls what it makes ("letter", "document", "declaration"):
   *  the file name of an untitled one and the words of a missing file. */
  noun?: string
  /** How a failed save is told: `reason`, the back end's own words as the
   *  toast; `titled`, "Export failed" with those words beneath it;
   *  `fixed-own`, each action's own text alone (an error the page raised
   *  itself shows its message), for a failed open or reveal too. A missing
   *  office suite gives its install hint whichever. */
  failure?: 'reason' | 'titled' | 'fixed-own'
  /** How a failed open or reveal is told, where it differs from the save's
   *  (`fixed-own` for a tool whose save shows the back end's words but whose
   *  open and reveal say their own; `reason`, the opener's words alone, the
   *  action's text only when there are none). */
  openFailure?: 'titled' | 'reason' | 'fixed-own'
}

const dialogTitles: Record<ExportFormat, string> = { docx: 'Save Word document', pdf: 'Save PDF' }

function pathOf(doc: ExportableDocument, format: ExportFormat): string | null {
  return format === 'docx' ? doc.output_docx_path : doc.output_pdf_path
}

export function ExportButtons({ document: doc, exportFile, compact = false, noun = 'letter', failure = 'reason', openFailure = failure === 'fixed-own' ? 'fixed-own' : 'titled' }: ExportButtonsProps) {
  const [busy, setBusy] = useState<Record<ExportFormat, boolean>>({ docx: false, pdf: false })
  const setFormatBusy = (format: ExportFormat, value: boolean) => setBusy((b) => ({ ...b, [format]: value }))

  async function saveAs(format: ExportFormat) {
    setFormatBusy(format, true)
    try {
      const stored = pathOf(doc, format)
      if (downloadsThroughBrowser() && stored) {
        const name = `${safeFileName(doc.title, noun)}.${format}`
        await downloadFile(stored, name)
        toast.success(`Downloading ${name}`)
        return
      }
      const chosen = await saveDialog({
        defaultPath: `${safeFileName(doc.title, noun)}.${format}`,
        filters: [{ name: format.toUpperCase(), extensions: [format] }],
        title: dialogTitles[format],
      })
      if (!chosen) return
      const result = await exportFile(doc.id, format, chosen)
      toast.success(writtenText('Saved to ', result.path))
    } catch (err) {
      if (failure === 'reason' || isLibreOfficeError(err)) showExportError(err, 'Export failed')
      else toastFailure(err, 'Export failed', failure === 'fixed-own' ? 'fixed-own' : undefined)
    } finally {
      setFormatBusy(format, false)
    }
  }

  async function open(format: ExportFormat, reveal: boolean) {
    const path = pathOf(doc, format)
    if (!path) {
      toast.error(`No ${format.toUpperCase()} file for this ${noun}`)
      return
    }
    try {
      const name = `${safeFileName(doc.title, noun)}.${format}`
      if (reveal) await revealFile(path, name)
      else await openFile(path, name)
    } catch (err) {
      const text = reveal ? 'Could not open folder' : 'Could not open file'
      if (openFailure === 'reason') reasonToast(text, err)
      else toastFailure(err, text, openFailure === 'fixed-own' ? 'fixed-own' : undefined)
    }
  }

  if (compact) {
    return (
      <div className="flex flex-wrap gap-2" data-testid="export-buttons">
        <Button size="sm" variant="outline" disabled={!doc.output_docx_path || busy.docx} onClick={() => void saveAs('docx')}>{busy.docx ? 'Saving…' : 'Word'}</Button>
        <Button size="sm" variant="outline" disabled={!doc.output_pdf_path || busy.pdf} onClick={() => void saveAs('pdf')}>{busy.pdf ? 'Saving…' : 'PDF'}</Button>
        {doc.output_docx_path && <Button size="sm" variant="ghost" onClick={() => void open('docx', false)}>Open Word</Button>}
      </div>
    )
  }

  const tile = (format: ExportFormat, label: string) => {
    const enabled = !!pathOf(doc, format)
    return (
      <div className="flex flex-col gap-2 rounded-md border p-3" data-testid={`export-tile-${format}`}>
        <div className="flex items-center gap-2">
          <FileText aria-hidden="true" className="size-4" />
          <span className="font-medium">{label}</span>
          <Badge variant="outline">{format}</Badge>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button size="sm" disabled={!enabled || busy[format]} aria-label={`Save as ${label}`} onClick={() => void saveAs(format)}>
            <Save aria-hidden="true" />{busy[format] ? '…' : 'Save as'}
          </Button>
          <Button size="sm" variant="outline" disabled={!enabled} aria-label={`Open ${label}`} onClick={() => void open(format, false)}>Open</Button>
          <Button size="sm" variant="outline" disabled={!enabled} aria-label={`Show ${label} in folder`} onClick={() => void open(format, true)}>
            <FolderOpen aria-hidden="true" />
          </Button>
        </div>
      </div>
    )
  }
  return (
    <div className="grid gap-2 sm:grid-cols-2" data-testid="export-buttons">
      {tile('docx', 'Word document')}
      {tile('pdf', 'PDF')}
    </div>
  )
}
