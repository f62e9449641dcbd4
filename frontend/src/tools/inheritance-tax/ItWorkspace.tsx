// A matter's estate: its six sections as tabs with the save status, over one
// working copy of the estate document.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { ItProvider, useIt } from './ItContext'
import { TOOL_ID, workspaceTabs } from './model'
import { CatTab, EstateTab, ExportTab, HistoryTab, OverviewTab, ProbateTab } from './tabs'

const sections = workspaceTabs.map((t) => t.id)

export default function ItWorkspace({ matterId }: WorkspaceProps) {
  return (
    <ItProvider matterId={matterId}>
      <Frame />
    </ItProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useIt()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="it-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="text-sm text-destructive">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Inheritance tax matter not found.</p>
        : tab === 'estate' ? <EstateTab />
        : tab === 'cat' ? <CatTab />
        : tab === 'probate' ? <ProbateTab />
        : tab === 'export' ? <ExportTab />
        : tab === 'history' ? <HistoryTab />
        : <OverviewTab />}
    </ToolWorkspaceFrame>
  )
}
