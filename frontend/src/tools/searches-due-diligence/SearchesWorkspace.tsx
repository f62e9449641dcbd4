// The searches and due diligence tool inside the matter hub: the working
// copy of the matter's searches document, saved 600 ms after the last edit,
// the evaluation beside it, and seven tabs.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useLocation } from 'react-router-dom'
import { mattersApi } from '../../api/matters'
import { PageSkeleton } from '../../components/common'
import MatterContextBanner from '../../components/tool/MatterContextBanner'
import ToolModuleNav from '../../components/tool/ToolModuleNav'
import type { ToolTab } from '../../components/tool/toolPage'
import { useDocumentAutosave } from '../../components/tool/useDocumentAutosave'
import { errorText } from '../../lib/errorText'
import { toolSubPage } from '../../lib/matters'
import type { WorkspaceProps } from '../../lib/tools'
import * as sdd from './api'
import type { SddDetail } from './api'
import { ChecklistTab } from './ChecklistTab'
import { ExportTab, HistoryTab, PreviewTab } from './DocumentTabs'
import { FindingsTab } from './FindingsTab'
import { sddTab, TOOL_ID } from './logic'
import { OverviewTab } from './OverviewTab'
import { RemindersTab } from './RemindersTab'
import type { Edit } from './parts'

const SAVE_DELAY_MS = 600
const tabs: ToolTab[] = [
  { id: 'overview', label: 'Overview' },
  { id: 'checklist', label: 'Checklist' },
  { id: 'findings', label: 'Findings' },
  { id: 'reminders', label: 'Reminders' },
  { id: 'preview', label: 'Preview' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
]

export default function SearchesWorkspace({ matterId }: WorkspaceProps) {
  const { pathname } = useLocation()
  const tab = sddTab(toolSubPage(pathname, matterId))
  const queryClient = useQueryClient()
  const { doc: detail, status, load, edit } = useDocumentAutosave<SddDetail>(sdd.saveDetail, SAVE_DELAY_MS, 'idle')
  const [matter, setMatter] = useState<{ title: string; reference: string | null } | null>(null)

  // Typing never refetches the stored document; opening, imports, samples and restores do.
  const stored = useQuery<SddDetail>({ queryKey: ['sdd', matterId], queryFn: () => sdd.getDetail(matterId), staleTime: Infinity, refetchOnMount: 'always', refetchOnWindowFocus: false })
  useEffect(() => { if (stored.data) load(stored.data) }, [stored.data, load])

  useEffect(() => {
    let live = true
    mattersApi.getMatter(matterId).then((m) => live && setMatter({ title: m.title, reference: m.reference ?? null }), () => live && setMatter(null))
    return () => { live = false }
  }, [matterId])

  const evaluation = useQuery({
    queryKey: ['sdd-eval', matterId, detail?.updated_at],
    queryFn: () => sdd.evaluate(matterId),
    enabled: !!detail,
  })
  const refetchDocument = () => queryClient.invalidateQueries({ queryKey: ['sdd', matterId] })
  const replaceDocument = (d: SddDetail) => {
    queryClient.setQueryData(['sdd', matterId], d)
    void refetchDocument()
  }

  const loadError = stored.error ? errorText(stored.error, 'Failed to load matter') : null
  const editDoc: Edit = edit
  let body
  if (loadError) body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{loadError}</p>
  else if (!detail && stored.isLoading) body = <PageSkeleton />
  else if (!detail || !matterId) body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm">Searches &amp; Due Diligence matter not found.</p>
  else {
    const ev = evaluation.data ?? null
    const simple = detail.meta.simple_view
    body = (
      <div className={simple ? 'text-base [&_.sdd-card-text]:text-base' : undefined}>
        {tab === 'checklist' ? <ChecklistTab matterId={matterId} detail={detail} evaluation={ev} edit={editDoc} />
          : tab === 'findings' ? <FindingsTab matterId={matterId} detail={detail} edit={editDoc} />
          : tab === 'reminders' ? <RemindersTab matterId={matterId} detail={detail} evaluation={ev} />
          : tab === 'preview' ? <PreviewTab matterId={matterId} />
          : tab === 'export' ? <ExportTab matterId={matterId} />
          : tab === 'history' ? <HistoryTab matterId={matterId} onRestored={(d) => { replaceDocument(d); void queryClient.invalidateQueries({ queryKey: ['sdd-eval', matterId] }) }} />
          : <OverviewTab matterId={matterId} detail={detail} evaluation={ev} title={matter?.title} reference={matter?.reference} edit={editDoc} onReloaded={() => void refetchDocument()} />}
      </div>
    )
  }
  return (
    <div data-testid="sdd-workspace">
      <MatterContextBanner matterId={matterId} />
      <ToolModuleNav matterId={matterId} tabs={tabs} toolId={TOOL_ID} saveStatus={status} />
      {body}
    </div>
  )
}
