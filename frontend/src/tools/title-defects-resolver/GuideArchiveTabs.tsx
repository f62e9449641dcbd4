// The workspace guide and the archive of generated documents.
import { RegisterArchiveTab, RegisterGuideTab } from '../../components/defectRegister/GuideArchiveExport'
import { dateIE } from '../../lib/dates'
import { blankAsNull } from '../../lib/blankAsNull'
import { tdrKit } from './kit'

const guide: [string, string][] = [
  ['1. Import context', 'Bring property, party and search facts in from Contract for Sale, Searches & Due Diligence or Requisitions on Title on the overview.'],
  ['2. Investigate', 'Work through the investigation checklist, record notes, and run auto-detection to raise defects from search findings.'],
  ['3. Resolve', 'Classify each defect, generate resolution options, model what-if scenarios and push requisitions, undertakings or special conditions.'],
  ['4. Document & export', 'Generate documents from the template library, export reports and the complete bundle for the file.'],
]

export function GuideTab() {
  return <RegisterGuideTab kit={tdrKit} steps={guide} />
}

export function ArchiveTab() {
  return <RegisterArchiveTab kit={tdrKit} rich={false} hitLine={(h) => `${h.matter_title}${blankAsNull(h.matter_reference) ? ` · ${h.matter_reference}` : ''} · ${dateIE(h.document.created_at)}`} />
}
