// A matter's leasehold file: fifteen tabs over one copy of the document,
// saved whole 1.5 s after the last edit; actions that change it on the back
// end (constitution upload, generation) read it again.
import { useCallback, useEffect, useRef } from 'react'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { lmudApi, type LmudDetail } from './api'
import { CalculatorsTab, ChecklistTab, ComplianceTab, ExecutionTab, LeaseReviewTab, PropertyTab, QueriesTab, TrackersTab } from './EditTabs'
import { ArchiveTab, ExportTab, GuideTab, HistoryTab, TemplatesTab } from './DocumentTabs'
import { GenerateTab } from './GenerateTab'
import { OverviewTab } from './OverviewTab'
import { completeDetail, tabLabels, TOOL_ID, workspaceTabs } from './model'
import type { TabProps } from './tabs'
import { fixedToast } from '../../lib/failToast'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export const detailKey = (matterId: string) => [TOOL_ID, 'detail', matterId]

export default function LmudWorkspace({ matterId }: WorkspaceProps) {
  // An address naming no tab shows the overview, and its tab is the one lit.
  const tab = useToolSection(matterId, workspaceTabs)
  const read = useCallback(async () => {
    const d = await lmudApi.getDetail(matterId)
    return d ? completeDetail(d) : null
  }, [matterId])
  const save = useCallback(async (d: LmudDetail) => completeDetail(await lmudApi.saveDetail(d)), [])
  const doc = useStoredDocument<LmudDetail>({
    queryKey: detailKey(matterId),
    read,
    save,
    delayMs: 1500,
    onError: () => undefined, // the tab bar says "Save failed"; the change stays and goes with the next save
  })
  const { value: detail, status, edit, reload: readAgain, saveNow, saveWaitingEdit } = doc
  // The file as opened is saved once, after the pause an edit waits: the
  // save leaves the tool's record of the file for the other screens. An
  // edit made meanwhile is saved by its own pause instead.
  const statusNow = useRef(status)
  statusNow.current = status
  const opened = detail !== null
  const savedOnOpen = useRef<string | null>(null)
  useEffect(() => {
    if (!opened || savedOnOpen.current === matterId) return
    const timer = setTimeout(() => {
      savedOnOpen.current = matterId
      if (statusNow.current === 'idle') void saveNow()
    }, 1500)
    return () => clearTimeout(timer)
  }, [opened, matterId, saveNow])
  const reload = useCallback(async () => {
    try {
      await readAgain()
    } catch (err) {
      fixedToast('Failed to load', err, { ownErrors: true })
    }
  }, [readAgain])

  const props: TabProps | null = detail ? { matterId, detail, edit, reload, saveWaitingEdit } : null
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="lmud-workspace" activeTab={tab}>
      {doc.loadError && !detail ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">Failed to load</p>
      ) : doc.absent ? (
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
