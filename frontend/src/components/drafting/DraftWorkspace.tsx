// A matter's will draft: its sections and its documents as tabs with the
// save status, and the active section, all over one working copy of the draft.
import { PageSkeleton } from '../common'
import ToolWorkspaceFrame, { useToolSection } from '../tool/ToolWorkspaceFrame'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { workspaceTabs } from './model'
import { DraftToolProvider, useDraftTool, WdProvider, useWd, type DraftingTool } from './DraftContext'
import OverviewTab from './OverviewTab'
import WizardTab from './WizardTab'
import AssetsTab from './AssetsTab'
import PlanningTab from './PlanningTab'
import IntestacyTab from './IntestacyTab'
import ExecutionTab from './ExecutionTab'
import VersionsTab from './VersionsTab'
import GenerateTab from './GenerateTab'
import { ArchiveTab, AuditTab, ExportTab, GuideTab, TemplatesTab } from './DocumentTabs'

const sections = workspaceTabs.map((t) => t.id)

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
  const { matterId, detail, loading, error, saveStatus } = useWd()
  const tool = useDraftTool()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={tool.id} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="wd-workspace">
      {loading ? <PageSkeleton />
        : error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{error}</p>
        : !detail ? <p className="text-sm text-muted-foreground">Case not found.</p>
        : tab === 'wizard' ? <WizardTab />
        : tab === 'assets' ? <AssetsTab />
        : tab === 'planning' ? <PlanningTab />
        : tab === 'intestacy' ? <IntestacyTab />
        : tab === 'execution' ? <ExecutionTab />
        : tab === 'history' ? <VersionsTab />
        : tab === 'generate' ? <GenerateTab />
        : tab === 'templates' ? <TemplatesTab />
        : tab === 'guide' ? <GuideTab />
        : tab === 'archive' ? <ArchiveTab />
        : tab === 'export' ? <ExportTab />
        : tab === 'audit' ? <AuditTab />
        : <OverviewTab />}
    </ToolWorkspaceFrame>
  )
}
