// A matter's letters: seven tabs over the matter's letters detail and the
// drafts typed on the Generate tab, which the provider loads and keeps saved.
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { GenerateTab } from './GenerateTab'
import { LngProvider, useLng } from './LngContext'
import { LETTERS_TOOL_ID } from './model'
import { ArchiveTab, ExportTab, GuideTab, HistoryTab, OverviewTab, TemplatesTab } from './Tabs'

export const workspaceTabs = ['overview', 'generate', 'templates', 'guide', 'archive', 'export', 'history'] as const
type TabId = (typeof workspaceTabs)[number]
const labels: Record<TabId, string> = { overview: 'Overview', generate: 'Generate', templates: 'Templates', guide: 'Guide', archive: 'Archive', export: 'Export', history: 'History' }
const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: labels[id] }))

function Body() {
  const { matterId, detail, loading, error, saveStatus } = useLng()
  const tab = useToolSection(matterId, workspaceTabs)
  const content = loading && !detail ? (
    <PageSkeleton />
  ) : error ? (
    <p role="alert" className="text-sm text-destructive">{error}</p>
  ) : !detail ? (
    <p className="text-sm text-muted-foreground">Matter not found.</p>
  ) : tab === 'generate' ? <GenerateTab />
    : tab === 'templates' ? <TemplatesTab />
    : tab === 'guide' ? <GuideTab />
    : tab === 'archive' ? <ArchiveTab />
    : tab === 'export' ? <ExportTab />
    : tab === 'history' ? <HistoryTab />
    : <OverviewTab />
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={LETTERS_TOOL_ID} tabs={tabs} saveStatus={saveStatus} testId="lng-workspace" activeTab={tab}>
      {content}
    </ToolWorkspaceFrame>
  )
}

export default function Workspace({ matterId }: WorkspaceProps) {
  return (
    <LngProvider key={matterId} matterId={matterId}>
      <Body />
    </LngProvider>
  )
}
