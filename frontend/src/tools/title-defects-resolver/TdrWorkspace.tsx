// A matter's title investigation: ten sections over the matter's record,
// which is kept with the one autosave (1.5 s after the last change); actions
// that change it on the back end (import, detection, pushes) reload it.
import { useCallback } from 'react'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { errorText } from '../../lib/errorText'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { tdrApi, type TdrDetail } from './api'
import { DefectsTab } from './DefectsTab'
import { ExportTab } from './ExportTab'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ArchiveTab, GuideTab } from './GuideArchiveTabs'
import { InvestigationTab } from './InvestigationTab'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { ScenariosTab } from './ScenariosTab'
import { tabLabels, toSaved, TOOL_ID, workspaceTabs } from './rules'
import type { TabProps } from './tabs'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export const detailKey = (matterId: string) => [TOOL_ID, matterId]

export default function TdrWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, workspaceTabs)
  const read = useCallback(() => tdrApi.getDetail(matterId), [matterId])
  const save = useCallback((d: TdrDetail) => tdrApi.saveDetail(toSaved(d)), [])
  const doc = useStoredDocument<TdrDetail>({ queryKey: detailKey(matterId), read, save, delayMs: 1500 })
  const { value: detail, status, edit, refresh: reload } = doc

  const loadError = doc.loadError && !detail ? errorText(doc.loadError, 'Failed to load') : null
  const props: TabProps | null = detail ? { matterId, detail, edit, reload } : null
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="tdr-workspace">
      {loadError ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{/not.?found/i.test(loadError) ? 'Matter not found.' : loadError}</p>
      ) : !props ? (
        <PageSkeleton />
      ) : tab === 'investigation' ? <InvestigationTab {...props} />
        : tab === 'defects' ? <DefectsTab {...props} />
        : tab === 'resolver' ? <ResolverTab {...props} />
        : tab === 'scenarios' ? <ScenariosTab {...props} />
        : tab === 'generate' ? <GenerateTab {...props} />
        : tab === 'templates' ? <TemplatesTab {...props} />
        : tab === 'guide' ? <GuideTab />
        : tab === 'archive' ? <ArchiveTab />
        : tab === 'export' ? <ExportTab matterId={matterId} />
        : <OverviewTab {...props} />}
    </ToolWorkspaceFrame>
  )
}
