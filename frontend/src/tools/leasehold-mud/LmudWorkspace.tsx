// A matter's leasehold file: fifteen tabs over one copy of the document,
// saved whole 1.5 s after the last edit; actions that change it on the back
// end (constitution upload, generation) read it again.
import { useCallback, useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { useAutosave } from '../../lib/useAutosave'
import { toast } from 'sonner'
import { lmudApi, type LmudDetail } from './api'
import { CalculatorsTab, ChecklistTab, ComplianceTab, ExecutionTab, LeaseReviewTab, PropertyTab, QueriesTab, TrackersTab } from './EditTabs'
import { ArchiveTab, ExportTab, GuideTab, HistoryTab, TemplatesTab } from './DocumentTabs'
import { GenerateTab } from './GenerateTab'
import { OverviewTab } from './OverviewTab'
import { completeDetail, tabLabels, TOOL_ID, workspaceTabs } from './model'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export const detailKey = (matterId: string) => [TOOL_ID, 'detail', matterId]

export interface TabProps {
  matterId: string
  detail: LmudDetail
  edit: (update: (d: LmudDetail) => LmudDetail) => void
  /** Reads the document again after the back end changed it. */
  reload: () => Promise<void>
}

export default function LmudWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, workspaceTabs)
  const queryClient = useQueryClient()
  const stored = useQuery<LmudDetail | null>({
    queryKey: detailKey(matterId),
    queryFn: async () => {
      const d = await lmudApi.getDetail(matterId)
      return d ? completeDetail(d) : null
    },
    retry: false,
    staleTime: Infinity,
  })
  const save = useCallback(async (d: LmudDetail) => {
    const saved = completeDetail(await lmudApi.saveDetail(d))
    queryClient.setQueryData(detailKey(matterId), saved)
    return saved
  }, [queryClient, matterId])
  const { value: detail, status, edit, load } = useAutosave(save, {
    source: stored.data,
    delayMs: 1500,
    onError: () => undefined, // the tab bar says "Save failed"; the change stays and goes with the next save
  })
  // Nothing shows in the tab bar until the first save goes out.
  const [saveSeen, setSaveSeen] = useState(false)
  useEffect(() => { if (status !== 'saved') setSaveSeen(true) }, [status])
  const reload = useCallback(async () => {
    try {
      const fresh = completeDetail(await lmudApi.getDetail(matterId))
      queryClient.setQueryData(detailKey(matterId), fresh)
      load(fresh)
    } catch {
      toast.error('Failed to load')
    }
  }, [queryClient, matterId, load])

  const props = detail ? { matterId, detail, edit, reload } : null
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={saveSeen ? status : undefined} testId="lmud-workspace">
      {stored.error && !detail ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-red-700">Failed to load</p>
      ) : stored.data === null ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm">Matter not found.</p>
      ) : !props ? (
        <PageSkeleton />
      ) : tab === 'property' ? <PropertyTab {...props} />
        : tab === 'checklist' ? <ChecklistTab {...props} />
        : tab === 'compliance' ? <ComplianceTab {...props} />
        : tab === 'lease-review' ? <LeaseReviewTab {...props} />
        : tab === 'calculators' ? <CalculatorsTab {...props} />
        : tab === 'trackers' ? <TrackersTab {...props} />
        : tab === 'queries' ? <QueriesTab {...props} />
        : tab === 'execution' ? <ExecutionTab {...props} />
        : tab === 'generate' ? <GenerateTab {...props} />
        : tab === 'templates' ? <TemplatesTab {...props} />
        : tab === 'guide' ? <GuideTab {...props} />
        : tab === 'archive' ? <ArchiveTab {...props} />
        : tab === 'export' ? <ExportTab {...props} />
        : tab === 'history' ? <HistoryTab {...props} />
        : <OverviewTab {...props} />}
    </ToolWorkspaceFrame>
  )
}
