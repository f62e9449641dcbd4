// A matter's farm transaction: the overview (with the holding's parcels and
// entitlements and the facts other tools offer), the investigation
// checklist, the defect register, the resolver and scenarios, and the
// documents (generate, templates, guide, archive, export), over the
// matter's record. The record is kept with the one autosave (1.5 s after
// the last change): the defects added or changed since the last save are
// stored first, then the record, and "saved" shows only once both went
// through. Each defect is drawn with its risk's colour, the editor beside the
// list; a checklist section is titled with its count done.
import type { RegisterBinding } from '../../components/defectRegister/Workspace'
import { RegisterWorkspace } from '../../components/defectRegister/Workspace'
import { Badge } from '../../components/ui/badge'
import { CardTitle } from '../../components/ui/card'
import type { StoredDocument } from '../../components/tool/useToolDocument'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { aftApi, type AftDetail } from './api'
import { DefectItem } from './DefectItem'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ArchiveTab, ExportTab, GuideTab } from './GuideArchiveExport'
import { farmKit } from './kit'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { changedDefects, newDefect, sectionLabel } from './rules'
import { ScenariosTab } from './ScenariosTab'

// A record that cannot be read says so, in red, in the screen's own words;
// no blank record stands in for it, since its autosave would write the blank
// over the stored one.
function loadProblem(doc: StoredDocument<AftDetail>) {
  if (doc.loadError && !doc.value) return <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">Failed to load</p>
  if (doc.absent) return <p className="rounded-md border border-dashed p-6 text-sm">Matter not found.</p>
  return null
}

const farm: RegisterBinding<AftDetail> = {
  kit: farmKit,
  async save(d, stored) {
    for (const defect of changedDefects(stored?.defects ?? [], d.defects)) await aftApi.saveDefect(defect)
    return aftApi.saveDetail(d)
  },
  afterAction: 'reload',
  loadProblem,
  closedOnFailedRead: true,
  investigation: {
    sectionTitle: (section, done, total) => <CardTitle className="flex justify-between text-base"><span>{sectionLabel(section)}</span><Badge variant="outline">{done}/{total}</Badge></CardTitle>,
  },
  // The defects tab counts what detection found in the plural whatever the
  // number, unlike the overview.
  defects: { newDefect, layout: 'beside', detected: (n) => `Detected ${n} defects`, item: (d, selected, choose) => <DefectItem d={d} selected={selected} choose={choose} /> },
  screens: {
    overview: OverviewTab, resolver: ResolverTab, scenarios: ScenariosTab, generate: GenerateTab, templates: TemplatesTab,
    guide: GuideTab, archive: ArchiveTab, export: ExportTab,
  },
}

export default function FarmWorkspace({ matterId }: WorkspaceProps) {
  return <RegisterWorkspace binding={farm} matterId={matterId} />
}
