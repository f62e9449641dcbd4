// The searches and due diligence tool inside the matter hub: the working
// copy of the matter's searches document, saved 600 ms after the last edit,
// the evaluation beside it, and seven sections.
import { useCallback } from 'react'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { errorText } from '../../lib/errorText'
import { useMatter } from '../../lib/matterQueries'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import * as sdd from './api'
import type { SddDetail } from './api'
import { ChecklistTab } from './ChecklistTab'
import { ExportTab, HistoryTab, PreviewTab } from './DocumentTabs'
import { FindingsTab } from './FindingsTab'
import { OverviewTab } from './OverviewTab'
import { sddKeys, useSddEvaluation, useSddSettings } from './queries'
import { RemindersTab } from './RemindersTab'
import { sddTabs, TOOL_ID } from './rules'

const SAVE_DELAY_MS = 600
const tabLabels: Record<(typeof sddTabs)[number], string> = {
  overview: 'Overview', checklist: 'Checklist', findings: 'Findings', reminders: 'Reminders', preview: 'Preview', export: 'Export', history: 'History',
}
const tabs: ToolTab[] = sddTabs.map((id) => ({ id, label: tabLabels[id] }))

export default function SddWorkspace({ matterId }: WorkspaceProps) {
  const tab = useToolSection(matterId, sddTabs)
  // The stored document: read on opening; afterwards each save's answer is written into it.
  const read = useCallback(() => sdd.getDetail(matterId), [matterId])
  const stored = useStoredDocument<SddDetail>({ queryKey: sddKeys.detail(matterId), read, save: sdd.saveDetail, delayMs: SAVE_DELAY_MS })
  const { value: detail, status, edit, replace, refresh } = stored
  // What the back end reads from the stored copy (a finding copied as a
  // requisition, the preview, the exports, an import, the sample) waits for
  // an edit still to be saved, one whose save failed included; while that
  // edit cannot be stored the action is not made.
  const flush = stored.saveWaitingEdit
  const matter = useMatter(matterId).data
  const evaluationRead = useSddEvaluation(matterId, detail?.updated_at)
  const evaluation = evaluationRead.data ?? null
  const evaluationError = evaluationRead.isError && !evaluationRead.data ? evaluationRead.error : null
  // The evaluation counts a search without its own turnaround by the settings'
  // reminder days; the reminders tab dates it by the same number.
  const reminderDays = useSddSettings().data?.default_reminder_days ?? null
  // After an import or a sample load the stored document is read again.
  const reread = () => refresh()

  const loadError = stored.loadError ? errorText(stored.loadError, 'Failed to load matter') : null
  let body
  if (loadError) body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{loadError}</p>
  else if (!detail && stored.loading) body = <PageSkeleton />
  else if (!detail || !matterId) body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm">Searches &amp; Due Diligence matter not found.</p>
  else {
    body = (
      <div className={detail.meta.simple_view ? 'text-base [&_.sdd-card-text]:text-base' : undefined}>
        {tab === 'checklist' ? <ChecklistTab matterId={matterId} detail={detail} evaluation={evaluation} evaluationRead={evaluationRead} edit={edit} />
          : tab === 'findings' ? <FindingsTab matterId={matterId} detail={detail} edit={edit} flush={flush} />
          : tab === 'reminders' ? <RemindersTab matterId={matterId} detail={detail} evaluation={evaluation} evaluationError={evaluationError} reminderDays={reminderDays} />
          : tab === 'preview' ? <PreviewTab matterId={matterId} flush={flush} />
          : tab === 'export' ? <ExportTab matterId={matterId} flush={flush} />
          : tab === 'history' ? <HistoryTab matterId={matterId} onRestored={replace} flush={flush} />
          : <OverviewTab matterId={matterId} detail={detail} evaluation={evaluation} evaluationRead={evaluationRead} title={matter?.title} reference={matter?.reference} edit={edit} flush={flush} onReloaded={() => void reread()} />}
      </div>
    )
  }
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="sdd-workspace" activeTab={tab}>
      {body}
    </ToolWorkspaceFrame>
  )
}
