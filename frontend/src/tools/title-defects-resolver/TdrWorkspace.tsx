// A matter's title investigation: the register's ten sections over the
// matter's record, saved as shown less what the back end computes; actions
// that change it on the back end (import, detection, pushes) read it again,
// taken where no edit waits. A failed read shows the back end's words.
import { RegisterWorkspace } from '../../components/defectRegister/Workspace'
import type { StoredDocument } from '../../components/tool/useToolDocument'
import { errorText } from '../../lib/errorText'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { tdrApi, type TdrDetail } from './api'
import { DefectsTab } from './DefectsTab'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ExportTab } from './ExportTab'
import { ArchiveTab, GuideTab } from './GuideArchiveTabs'
import { InvestigationTab } from './InvestigationTab'
import { tdrKit } from './kit'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { toSaved } from './rules'
import { ScenariosTab } from './ScenariosTab'

const screens = {
  overview: OverviewTab, investigation: InvestigationTab, defects: DefectsTab, resolver: ResolverTab, scenarios: ScenariosTab,
  generate: GenerateTab, templates: TemplatesTab, guide: GuideTab, archive: ArchiveTab, export: ExportTab,
}

const save = (d: TdrDetail) => tdrApi.saveDetail(toSaved(d))

function loadProblem(doc: StoredDocument<TdrDetail>) {
  if (!doc.loadError || doc.value) return null
  const text = errorText(doc.loadError, 'Failed to load')
  return <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{/not.?found/i.test(text) ? 'Matter not found.' : text}</p>
}

export default function TdrWorkspace({ matterId }: WorkspaceProps) {
  return <RegisterWorkspace kit={tdrKit} matterId={matterId} save={save} afterAction="refresh" loadProblem={loadProblem} screens={screens} />
}
