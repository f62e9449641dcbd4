// The export buttons of one will document: the shared buttons over the
// tool's single-file export.
import { ExportButtons } from '../tool/templates'
import type { GeneratedDocument } from './records'
import { useDraftTool } from './DraftContext'

export function DocumentExportButtons({ document, compact }: { document: GeneratedDocument; compact?: boolean }) {
  const { api, templateWords } = useDraftTool()
  const exportFile = (id: string, format: 'docx' | 'pdf', outputPath: string) => api.exportDocumentFile(id, format, outputPath)
  // An untitled document is saved as "document.docx", not as a letter. A
  // refused save, open or reveal says the back end's or the opener's words.
  return <ExportButtons document={document} exportFile={exportFile} compact={compact} noun={templateWords.docNoun} openFailure="reason" />
}
