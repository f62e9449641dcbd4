// The deadline diary workspace of a matter: its eight sections as tabs with
// the save status, and the active section.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { DdProvider, useDd } from './DdContext'
import { TOOL_ID, workspaceTabs } from './model'
import OverviewTab from './OverviewTab'
import DeadlinesTab from './DeadlinesTab'
import CalendarTab from './CalendarTab'
import RemindersTab from './RemindersTab'
import CriticalPathTab from './CriticalPathTab'
import LibraryTab from './LibraryTab'
import ExportTab from './ExportTab'
import HistoryTab from './HistoryTab'

const sections = workspaceTabs.map((t) => t.id)

export default function DdWorkspace({ matterId }: WorkspaceProps) {
  return (
    <DdProvider matterId={matterId}>
      <Frame />
    </DdProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useDd()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="dd-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Deadline diary matter not found.</p>
        : (
          <div className={detail.meta.simple_view ? 'text-base' : undefined}>
            {tab === 'deadlines' ? <DeadlinesTab />
              : tab === 'calendar' ? <CalendarTab />
              : tab === 'reminders' ? <RemindersTab />
              : tab === 'critical-path' ? <CriticalPathTab />
              : tab === 'library' ? <LibraryTab />
              : tab === 'export' ? <ExportTab />
              : tab === 'history' ? <HistoryTab />
              : <OverviewTab />}
          </div>
        )}
    </ToolWorkspaceFrame>
  )
}
