// The court bundle workspace of a matter: its tabs with the save status, and
// the tab the address names.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { fixedWords } from '../../lib/failToast'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { BundleProvider, useBundle } from './BundleContext'
import BuilderTab from './BuilderTab'
import { ComplianceTab, ExportTab, PreviewTab } from './CheckTabs'
import HistoryTab from './HistoryTab'
import OverviewTab from './OverviewTab'
import { TOOL_ID, workspaceTabs } from './model'

const sections = workspaceTabs.map((t) => t.id)

export default function CourtBundleWorkspace({ matterId }: WorkspaceProps) {
  return (
    <BundleProvider matterId={matterId}>
      <Frame />
    </BundleProvider>
  )
}

// A workspace that cannot be read says so in the tool's own words, as its
// failed actions do: the back end's refusal text is not shown.
function LoadFailed({ failure }: { failure: unknown }) {
  return (
    <div role="alert" className="text-sm text-red-700" data-testid="cb-load-failed">
      <p className="font-medium">{fixedWords('Failed to load matter', failure)}</p>
    </div>
  )
}

function Frame() {
  const { matterId, detail, loading, error, loadError, saveStatus } = useBundle()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="cb-workspace" activeTab={tab}>
      {loading ? <PageSkeleton />
        : error ? <LoadFailed failure={loadError} />
        : !detail ? <p className="text-sm text-muted-foreground">Court Bundle matter not found.</p>
        : tab === 'builder' ? <BuilderTab />
        : tab === 'preview' ? <PreviewTab />
        : tab === 'compliance' ? <ComplianceTab />
        : tab === 'export' ? <ExportTab />
        : tab === 'history' ? <HistoryTab />
        : <OverviewTab />}
    </ToolWorkspaceFrame>
  )
}
