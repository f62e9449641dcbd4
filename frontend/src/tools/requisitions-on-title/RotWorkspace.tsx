// The requisitions on title workspace: the case-file banner, the tab bar
// with the save status, and the active tab.
import { useLocation } from 'react-router-dom'
import { PageSkeleton } from '../../components/common'
import MatterContextBanner from '../../components/tool/MatterContextBanner'
import ToolModuleNav from '../../components/tool/ToolModuleNav'
import { toolSubPage } from '../../lib/matters'
import type { WorkspaceProps } from '../../lib/tools'
import { RotProvider, useRot } from './RotContext'
import { rotTab, TOOL_ID, workspaceTabs } from './model'
import OverviewTab from './OverviewTab'
import ChecklistTab from './ChecklistTab'
import SearchesTab from './SearchesTab'
import RepliesTab from './RepliesTab'
import RejoindersTab from './RejoindersTab'
import PreviewTab from './PreviewTab'
import ExportTab from './ExportTab'
import HistoryTab from './HistoryTab'

export default function RotWorkspace({ matterId }: WorkspaceProps) {
  return (
    <RotProvider matterId={matterId}>
      <Frame />
    </RotProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useRot()
  const { pathname } = useLocation()
  const tab = rotTab(toolSubPage(pathname, matterId))
  if (loading) return <PageSkeleton />
  if (error) return <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{error}</p>
  if (!detail) return <p className="text-sm text-muted-foreground">Requisitions matter not found.</p>
  const simple = detail.meta.simple_view
  return (
    <div data-testid="rot-workspace" className={simple ? 'text-base' : undefined}>
      <MatterContextBanner matterId={matterId} />
      <ToolModuleNav matterId={matterId} tabs={[...workspaceTabs]} toolId={TOOL_ID} saveStatus={saveStatus} />
      {tab === 'checklist' ? <ChecklistTab />
        : tab === 'searches' ? <SearchesTab />
        : tab === 'replies' ? <RepliesTab />
        : tab === 'rejoinders' ? <RejoindersTab />
        : tab === 'preview' ? <PreviewTab />
        : tab === 'export' ? <ExportTab />
        : tab === 'history' ? <HistoryTab />
        : <OverviewTab />}
    </div>
  )
}
