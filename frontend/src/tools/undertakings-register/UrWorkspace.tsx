// The undertakings register workspace of a matter: its sections as tabs with
// the save status, and the active section.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { TOOL_ID, workspaceTabs } from './model'
import { UrProvider, useUr } from './UrContext'
import OverviewTab from './OverviewTab'
import UndertakingsTab from './UndertakingsTab'
import EntryTab from './EntryTab'
import CalendarTab from './CalendarTab'
import LibraryTab from './LibraryTab'
import ChaseTab from './ChaseTab'
import ExportTab from './ExportTab'
import HistoryTab from './HistoryTab'

const sections = workspaceTabs.map((t) => t.id)

export default function UrWorkspace({ matterId }: WorkspaceProps) {
  return (
    <UrProvider matterId={matterId}>
      <Frame />
    </UrProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useUr()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="ur-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Undertakings matter not found.</p>
        : (
          <div className={detail.meta.simple_view ? 'text-base' : undefined}>
            {tab === 'undertakings' ? <UndertakingsTab />
              : tab === 'entry' ? <EntryTab />
              : tab === 'calendar' ? <CalendarTab />
              : tab === 'library' ? <LibraryTab />
              : tab === 'chase' ? <ChaseTab />
              : tab === 'export' ? <ExportTab />
              : tab === 'history' ? <HistoryTab />
              : <OverviewTab />}
          </div>
        )}
    </ToolWorkspaceFrame>
  )
}
