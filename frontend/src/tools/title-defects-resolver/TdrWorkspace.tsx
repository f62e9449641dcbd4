// A matter's title investigation: the register's ten sections over the
// matter's record, saved as shown less what the back end computes; actions
// that change it on the back end (import, detection, pushes) read it again,
// taken where no edit waits. A failed read shows the back end's words. The
// defects are compact rows with the editor under them and a delete; each
// checklist point is marked as required.
import type { RegisterBinding } from '../../components/defectRegister/Workspace'
import { RegisterWorkspace } from '../../components/defectRegister/Workspace'
import { Badge } from '../../components/ui/badge'
import { CardTitle } from '../../components/ui/card'
import type { StoredDocument } from '../../components/tool/useToolDocument'
import { codeLabel } from '../../lib/codeLabel'
import { errorText } from '../../lib/errorText'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { tdrApi, type TdrDetail } from './api'
import { DefectItem, DeleteDefect } from './DefectItem'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ExportTab } from './ExportTab'
import { ArchiveTab, GuideTab } from './GuideArchiveTabs'
import { tdrKit } from './kit'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { newDefect, toSaved } from './rules'
import { ScenariosTab } from './ScenariosTab'

function loadProblem(doc: StoredDocument<TdrDetail>) {
  if (!doc.loadError || doc.value) return null
  const text = errorText(doc.loadError, 'Failed to load')
  return <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{/not.?found/i.test(text) ? 'Matter not found.' : text}</p>
}

// A section's heading is its key in sentence case ("Root of title", "Family
// home"), as a solicitor writes it: a section imported from another tool
// reads the same way.
export const tdrInvestigation: RegisterBinding<TdrDetail>['investigation'] = {
  sectionTitle: (section, done, total) => (
    <CardTitle className="flex justify-between text-base"><span>{codeLabel(section)}</span><span className="text-sm font-normal">{done}/{total}</span></CardTitle>
  ),
  itemBadge: <Badge variant="outline">Required</Badge>,
}

const title: RegisterBinding<TdrDetail> = {
  kit: tdrKit,
  save: (d) => tdrApi.saveDetail(toSaved(d)),
  afterAction: 'refresh',
  loadProblem,
  investigation: tdrInvestigation,
  defects: {
    newDefect: (matterId) => newDefect(matterId),
    layout: 'below',
    item: (d, selected, choose) => <DefectItem d={d} selected={selected} choose={choose} />,
    editorActions: (d, done, reload, saveWaitingEdit) => <DeleteDefect d={d} done={done} reload={reload} saveWaitingEdit={saveWaitingEdit} />,
    detected: (n) => `Detected ${n} defects`,
  },
  screens: { overview: OverviewTab, resolver: ResolverTab, scenarios: ScenariosTab, generate: GenerateTab, templates: TemplatesTab, guide: GuideTab, archive: ArchiveTab, export: ExportTab },
}

export default function TdrWorkspace({ matterId }: WorkspaceProps) {
  return <RegisterWorkspace binding={title} matterId={matterId} />
}
