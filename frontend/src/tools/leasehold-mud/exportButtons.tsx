// The export buttons of one leasehold document: the shared buttons over the
// tool's single-file export. A failed save, open or reveal says its own
// words alone ("Export failed", "Could not open file", "Could not open
// folder"), never the back end's reason.
import { ExportButtons } from '../../components/tool/templates'
import { lmudApi, type GeneratedDocument } from './api'

const exportFile = (id: string, format: 'docx' | 'pdf', outputPath: string) => lmudApi.exportDocumentFile(id, format, outputPath)

export function DocumentExportButtons({ document, compact }: { document: GeneratedDocument; compact?: boolean }) {
  return <ExportButtons document={document} exportFile={exportFile} compact={compact} noun="document" failure="fixed-own" />
}
