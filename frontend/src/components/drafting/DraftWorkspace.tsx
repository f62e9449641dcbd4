// A matter's will draft: its sections and its documents as tabs with the
// save status, and the active section, all over one working copy of the draft.
import { PageSkeleton } from '../common'
import { useLocation } from 'react-router-dom'
import ToolWorkspaceFrame from '../tool/ToolWorkspaceFrame'
import { toolSubPage } from '../../lib/matters'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { draftScreenFor, matterTexts, workspaceTabs } from './model'
import { errorText } from '../../lib/errorText'
import { fixedWords } from '../../lib/failToast'
import { DraftToolProvider, useDraftTool, WdProvider, useWd, type DraftingTool } from './DraftContext'
import OverviewTab from './OverviewTab'
import WizardTab from './WizardTab'
import AssetsTab from './AssetsTab'
import PlanningTab from './PlanningTab'
import IntestacyTab from './IntestacyTab'
import ExecutionTab from './ExecutionTab'
import VersionsTab from './VersionsTab'
import GenerateTab from './GenerateTab'
import { ArchiveTab, AuditTab, ExportTab, GuideTab, PreviewTab, TemplatesTab } from './DocumentTabs'


export default function DraftWorkspace({ matterId, tool }: WorkspaceProps & { tool: DraftingTool }) {
  return (
    <DraftToolProvider tool={tool}>
      <WdProvider matterId={matterId}>
        <Frame />
      </WdProvider>
    </DraftToolProvider>
  )
}

function Frame() {
  const { matterId, detail, loading, loadError, saveStatus } = useWd()
  const tool = useDraftTool()
  const tabs = tool.tabs ?? workspaceTabs
  const { pathname } = useLocation()
  const segment = toolSubPage(pathname, matterId)
  const screen = draftScreenFor(segment, tabs, tool.tabAliases)
  // The tab lit is the one whose screen is shown, whatever the address names.
  const lit = (tabs.find((t) => t.id === segment) ?? tabs.find((t) => t.screen === screen))?.id
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={tool.id} tabs={[...tabs]} saveStatus={saveStatus} testId="wd-workspace" activeTab={lit}>
      {loading ? <PageSkeleton />
        : loadError ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{tool.fixedLoadFailure ? fixedWords('Failed to load', loadError) : errorText(loadError, 'Failed to load')}</p>
        : !detail ? <p className="text-sm text-muted-foreground">{matterTexts(tool.matterWord).notFound}</p>
        : screen === 'wizard' ? <WizardTab />
        : screen === 'assets' ? <AssetsTab />
        : screen === 'planning' ? <PlanningTab />
        : screen === 'intestacy' ? <IntestacyTab />
        : screen === 'execution' ? <ExecutionTab />
        : screen === 'versions' ? <VersionsTab />
        : screen === 'preview' ? <PreviewTab />
        : screen === 'generate' ? <GenerateTab />
        : screen === 'templates' ? <TemplatesTab />
        : screen === 'guide' ? <GuideTab />
        : screen === 'archive' ? <ArchiveTab />
        : screen === 'export' ? <ExportTab />
        : screen === 'audit' ? <AuditTab />
        : <OverviewTab />}
    </ToolWorkspaceFrame>
  )
}
