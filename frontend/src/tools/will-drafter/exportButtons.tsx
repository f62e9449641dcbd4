// The export buttons of one will document: the shared buttons over the
// tool's single-file export.
import { ExportButtons } from '../../components/tool/templates'
import { wdApi, type GeneratedDocument } from './api'

const exportFile = (id: string, format: 'docx' | 'pdf', outputPath: string) => wdApi.exportDocumentFile(id, format, outputPath)

export function DocumentExportButtons({ document, compact }: { document: GeneratedDocument; compact?: boolean }) {
  return <ExportButtons document={document} exportFile={exportFile} compact={compact} />
}
