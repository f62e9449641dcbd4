// The requisitions on title workspace: the tool's sections as tabs with the
// save status, the matter's key facts, and the active section.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { RotProvider, useRot } from './RotContext'
import { TOOL_ID, workspaceTabs } from './model'
import OverviewTab from './OverviewTab'
import ChecklistTab from './ChecklistTab'
import SearchesTab from './SearchesTab'
import RepliesTab from './RepliesTab'
import RejoindersTab from './RejoindersTab'
import PreviewTab from './PreviewTab'
import ExportTab from './ExportTab'
import HistoryTab from './HistoryTab'

const sections = workspaceTabs.map((t) => t.id)

export default function RotWorkspace({ matterId }: WorkspaceProps) {
  return (
    <RotProvider matterId={matterId}>
      <Frame />
    </RotProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useRot()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="rot-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Requisitions matter not found.</p>
        : (
          <div className={detail.meta.simple_view ? 'text-base' : undefined}>
            {tab === 'checklist' ? <ChecklistTab />
              : tab === 'searches' ? <SearchesTab />
              : tab === 'replies' ? <RepliesTab />
              : tab === 'rejoinders' ? <RejoindersTab />
              : tab === 'preview' ? <PreviewTab />
              : tab === 'export' ? <ExportTab />
              : tab === 'history' ? <HistoryTab />
              : <OverviewTab />}
          </div>
        )}
    </ToolWorkspaceFrame>
  )
}
