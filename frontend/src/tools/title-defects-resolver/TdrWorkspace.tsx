// A matter's title investigation: ten sections over the matter's record,
// which is kept with the one autosave (1.5 s after the last change); actions
// that change it on the back end (import, detection, pushes) reload it.
import { useCallback } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { errorText } from '../../lib/errorText'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { useAutosave } from '../../lib/useAutosave'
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

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export const detailKey = (matterId: string) => [TOOL_ID, matterId]

export interface TabProps {
  matterId: string
  detail: TdrDetail
  edit: (update: (d: TdrDetail) => TdrDetail) => void
  /** Reads the record again after the back end changed it. */
  reload: () => Promise<void>
}

export default function TdrWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, workspaceTabs)
  const queryClient = useQueryClient()
  const stored = useQuery<TdrDetail>({ queryKey: detailKey(matterId), queryFn: () => tdrApi.getDetail(matterId), retry: false, staleTime: Infinity })
  const save = useCallback(async (d: TdrDetail) => {
    const saved = await tdrApi.saveDetail(toSaved(d))
    queryClient.setQueryData(detailKey(matterId), saved)
    return saved
  }, [queryClient, matterId])
  const { value: detail, status, edit } = useAutosave(save, { source: stored.data, delayMs: 1500 })
  const reload = useCallback(async () => {
    queryClient.setQueryData(detailKey(matterId), await tdrApi.getDetail(matterId))
  }, [queryClient, matterId])

  const loadError = stored.error && !detail ? errorText(stored.error, 'Failed to load') : null
  const props = detail ? { matterId, detail, edit, reload } : null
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
