// The closing statement workspace of one matter: the tabs over the working
// copy of its statement (saved as the user types, recalculated as the
// figures change), the imports, what-if comparisons, preview, exports and
// versions.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useCallback, useEffect } from 'react'
import { useLocation } from 'react-router-dom'
import { mattersApi } from '../../api/matters'
import { PageSkeleton } from '../../components/common'
import MatterContextBanner from '../../components/tool/MatterContextBanner'
import ToolModuleNav from '../../components/tool/ToolModuleNav'
import { cn } from '../../lib/cn'
import { errorText } from '../../lib/errorText'
import { toolSubPage } from '../../lib/matters'
import type { WorkspaceProps } from '../../lib/tools'
import { csApi, type CsDetail } from './api'
import { csTab, csTabs, newDocument } from './csRules'
import { ApportionmentsTab, MortgageTab } from './CsLinesTabs'
import { ExportTab, HistoryTab, PreviewTab } from './CsOutputTabs'
import { OverviewTab } from './CsOverviewTab'
import { StatementTab, WhatIfTab } from './CsStatementTabs'
import type { CsTabProps } from './tabProps'
import { useCsWorkspace } from './useCsWorkspace'

export const TOOL_ID = 'closing-statement'

export default function ClosingStatementWorkspace({ matterId }: WorkspaceProps) {
  const { pathname } = useLocation()
  const tab = csTab(toolSubPage(pathname, matterId))
  const queryClient = useQueryClient()
  const matter = useQuery({ queryKey: ['matter', matterId], queryFn: () => mattersApi.getMatter(matterId), retry: false })
  const stored = useQuery<CsDetail | null>({ queryKey: ['cs', matterId], queryFn: () => csApi.getDetail(matterId), retry: false, staleTime: Infinity })
  const onSaved = useCallback((d: CsDetail) => queryClient.setQueryData(['cs', d.matter_id], d), [queryClient])
  const ws = useCsWorkspace({ save: csApi.saveDetail, calculate: csApi.calculate, onSaved })
  const { load } = ws

  useEffect(() => {
    if (stored.isSuccess) load(stored.data ?? newDocument(matterId))
  }, [stored.isSuccess, stored.data, load, matterId])

  const stamp = ws.detail?.updated_at
  const warnings = useQuery({ queryKey: ['cs-warnings', matterId, stamp], queryFn: () => csApi.listWarnings(matterId), enabled: !!stamp })
  const checklist = useQuery({ queryKey: ['cs-checklist', matterId, stamp], queryFn: () => csApi.evaluateChecklist(matterId), enabled: !!stamp })
  const { setWarnings } = ws
  useEffect(() => { if (warnings.data) setWarnings(warnings.data) }, [warnings.data, setWarnings])

  /** A document the back end answered (import, sample, restore) becomes the working copy. */
  const replaceDocument = useCallback(async (d: CsDetail) => {
    queryClient.setQueryData(['cs', matterId], d)
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: ['cs-warnings', matterId] }),
      queryClient.invalidateQueries({ queryKey: ['cs-checklist', matterId] }),
      queryClient.invalidateQueries({ queryKey: ['cs-context', matterId] }),
    ])
    await queryClient.invalidateQueries({ queryKey: ['cs', matterId] })
  }, [queryClient, matterId])

  if (stored.isError) {
    return <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{errorText(stored.error, 'Failed to load matter')}</p>
  }
  if (stored.isPending || !ws.detail) return <PageSkeleton />
  if (!matterId) return <p className="text-muted-foreground">Closing statement matter not found.</p>

  const props: CsTabProps = {
    matterId,
    detail: ws.detail,
    edit: ws.edit,
    flush: ws.flush,
    warnings: ws.warnings,
    evaluation: checklist.data ?? null,
    matter: matter.data ?? null,
    replaceDocument,
  }
  const large = ws.detail.meta.simple_view
  return (
    <div data-testid="cs-workspace" className={cn(large && 'text-base md:text-lg [&_h2]:text-2xl')}>
      <MatterContextBanner matterId={matterId} />
      <ToolModuleNav matterId={matterId} tabs={[...csTabs]} toolId={TOOL_ID} saveStatus={ws.status} />
      {ws.calculating && <p className="-mt-2 mb-2 text-right text-xs text-muted-foreground" role="status">Recalculating…</p>}
      {tab === 'apportionments' ? <ApportionmentsTab {...props} />
        : tab === 'mortgage' ? <MortgageTab {...props} />
        : tab === 'statement' ? <StatementTab {...props} />
        : tab === 'what-if' ? <WhatIfTab {...props} />
        : tab === 'preview' ? <PreviewTab {...props} />
        : tab === 'export' ? <ExportTab {...props} />
        : tab === 'history' ? <HistoryTab {...props} />
        : <OverviewTab {...props} />}
    </div>
  )
}
