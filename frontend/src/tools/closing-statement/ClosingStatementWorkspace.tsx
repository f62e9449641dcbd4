// The closing statement workspace of one matter: the sections over the
// statement as the user types it (saved 600 ms after the last edit through
// the page's autosave, shown with the calculation of exactly those figures),
// the imports, what-if comparisons, preview, exports and versions.
import { useQueryClient } from '@tanstack/react-query'
import { useCallback } from 'react'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { cn } from '../../lib/cn'
import { fixedWords } from '../../lib/failToast'
import { useMatter } from '../../lib/matterQueries'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import * as cs from './api'
import type { CsDetail } from './api'
import { ApportionmentsTab, MortgageTab } from './CsLinesTabs'
import { ExportTab, HistoryTab, PreviewTab } from './CsOutputTabs'
import { OverviewTab } from './CsOverviewTab'
import { StatementTab, WhatIfTab } from './CsStatementTabs'
import type { CsTabProps } from './CsParts'
import { csKeys, useCsCalculation, useCsChecklist, useCsWarnings } from './queries'
import { AUTOSAVE_DELAY_MS, csSectionLabels, csSections, latestWarnings, readProblems, withCalculation } from './rules'

const TOOL_ID = 'closing-statement'
const tabs: ToolTab[] = csSections.map((id) => ({ id, label: csSectionLabels[id] }))

export default function ClosingStatementWorkspace({ matterId }: WorkspaceProps) {
  const section = useToolSection(matterId, csSections)
  const queryClient = useQueryClient()
  const read = useCallback(() => cs.getDetail(matterId), [matterId])
  const stored = useStoredDocument<CsDetail>({ queryKey: csKeys.detail(matterId), read, save: cs.saveDetail, delayMs: AUTOSAVE_DELAY_MS })
  const { value, status, edit } = stored
  const calculation = useCsCalculation(matterId, value)
  const stamp = value?.updated_at
  const storedWarnings = useCsWarnings(matterId, stamp)
  const checklist = useCsChecklist(matterId, stamp)
  const matter = useMatter(matterId).data ?? null

  /**
   * A waiting edit, one being saved or one whose save failed, is stored
   * before anything the back end makes from the document or puts in its
   * place; while it cannot be, the action is not made.
   */
  const flush = stored.saveWaitingEdit
  /** A document the back end answered (import, sample, restore) becomes the one shown. */
  const replaceDocument = useCallback(async (d: CsDetail) => {
    queryClient.setQueryData(csKeys.detail(matterId), d)
    await queryClient.invalidateQueries({ queryKey: csKeys.all(matterId), refetchType: 'active' })
  }, [queryClient, matterId])

  let body
  if (stored.loadError && !value) {
    body = <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">{fixedWords('Failed to load matter', stored.loadError)}</p>
  } else if (!value) {
    body = <PageSkeleton />
  } else {
    const calculated = calculation.data
    const props: CsTabProps = {
      matterId,
      detail: withCalculation(value, calculated?.detail),
      edit,
      flush,
      warnings: latestWarnings({ data: calculated?.warnings, dataUpdatedAt: calculation.dataUpdatedAt }, storedWarnings),
      evaluation: checklist.data ?? null,
      readProblems: readProblems(checklist, storedWarnings, !!calculated?.warnings),
      matter,
      replaceDocument,
    }
    body = (
      <div className={cn(value.meta.simple_view && 'text-base md:text-lg [&_h2]:text-2xl')}>
        {/* The line keeps its room while empty: were it to come and go, the
            sections below would jump under the pointer as each recalculation
            starts and ends, and a click aimed at a line would land beside it. */}
        <p className="-mt-2 mb-2 h-4 text-right text-xs text-muted-foreground" role="status">{calculation.isFetching ? 'Recalculating…' : ''}</p>
        {section === 'apportionments' ? <ApportionmentsTab {...props} />
          : section === 'mortgage' ? <MortgageTab {...props} />
          : section === 'statement' ? <StatementTab {...props} />
          : section === 'what-if' ? <WhatIfTab {...props} />
          : section === 'preview' ? <PreviewTab {...props} />
          : section === 'export' ? <ExportTab {...props} />
          : section === 'history' ? <HistoryTab {...props} />
          : <OverviewTab {...props} />}
      </div>
    )
  }
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="cs-workspace" activeTab={section}>
      {body}
    </ToolWorkspaceFrame>
  )
}
