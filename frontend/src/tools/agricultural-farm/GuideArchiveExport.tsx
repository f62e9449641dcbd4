// The farm's workspace guide, its archive (what the signed-in profile may
// see, each hit naming its matter) and its exports: nine single documents
// and the bundle.
import { RegisterArchiveTab, RegisterExportTab, RegisterGuideTab } from '../../components/defectRegister/GuideArchiveExport'
import { displayDateTime } from '../../components/tool/templates'
import { farmKit } from './kit'
import { blankAsNull } from '../../lib/blankAsNull'
import { exportTypes } from './rules'

const guide: [string, string][] = [
  ['1. Import context', 'Start on the Overview tab. Import property, party and search data from linked tools (Contract for Sale, Searches & Due Diligence, Requisitions on Title). Run auto-detect to identify potential title defects from imported findings.'],
  ['2. Investigate', 'Work through the investigation checklist. Mark items complete as you obtain folio copies, planning history, rights-of-way searches and vendor replies. Link investigation items to specific defects where helpful.'],
  ['3. Resolve', 'For each defect, generate resolution options (indemnity, insurance, rectification deed, requisition, price adjustment). Use the scenario analyser to model client and lender impact. Push requisitions or letters to linked tools when ready.'],
  ['4. Document & export', 'Generate client updates, investigation reports and resolution packs from templates. Export PDF/Word summaries for the file and lender. All documents require solicitor review before issue.'],
]

export function GuideTab() {
  return <RegisterGuideTab kit={farmKit} intro="How a farm sale or purchase moves through the Agricultural Land & Farm Transactions Suite." steps={guide} />
}

// The workspace's archive is the open matter's alone.
export function ArchiveTab({ matterId }: { matterId: string }) {
  return (
    <RegisterArchiveTab kit={farmKit} rich matterId={matterId} intro="Generated investigation and resolution documents for this matter."
      hitLine={(h) => `${h.matter_title}${blankAsNull(h.matter_reference) ? ` (${h.matter_reference})` : ''} · ${displayDateTime(h.document.created_at)}`} />
  )
}

export function ExportTab({ matterId }: { matterId: string }) {
  return (
    <RegisterExportTab kit={farmKit} matterId={matterId} intro="Export investigation reports, resolution packs and risk summaries." types={exportTypes}
      button={(label, ext) => ({ text: `Export .${ext}`, name: `Export .${ext} ${label}` })} />
  )
}
