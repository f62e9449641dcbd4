// The court bundle workspace of a matter: its tabs with the save status, and
// the tab the address names.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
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

const LOAD_FAILED = 'Failed to load matter'

// A workspace that cannot be read says so in the tool's own words, with the
// back end's reason beneath when it gave one.
function LoadFailed({ reason }: { reason: string }) {
  return (
    <div role="alert" className="text-sm text-red-700" data-testid="cb-load-failed">
      <p className="font-medium">{LOAD_FAILED}</p>
      {reason !== LOAD_FAILED && <p>{reason}</p>}
    </div>
  )
}

function Frame() {
  const { matterId, detail, loading, error, saveStatus } = useBundle()
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={saveStatus} testId="cb-workspace">
      {loading ? <PageSkeleton />
        : error ? <LoadFailed reason={error} />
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
