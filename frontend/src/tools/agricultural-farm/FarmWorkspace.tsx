// A matter's farm transaction: the overview (with the holding's parcels and
// entitlements and the facts other tools offer), the investigation
// checklist, the defect register, the resolver and scenarios, and the
// documents (generate, templates, guide, archive, export), over the
// matter's record. The record is
// kept with the one autosave (1.5 s after the last change): the defects
// added or changed since the last save are stored first, then the record,
// and "saved" shows only once both went through.
import { useCallback } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { PageSkeleton } from '../../components/common'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import type { ToolTab } from '../../components/tool/toolPage'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { aftApi, type AftDetail } from './api'
import { DefectsTab } from './DefectsTab'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ArchiveTab, ExportTab, GuideTab } from './GuideArchiveExport'
import { InvestigationTab } from './InvestigationTab'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { ScenariosTab } from './ScenariosTab'
import { changedDefects, tabLabels, TOOL_ID, workspaceTabs } from './rules'
import type { TabProps } from './tabs'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export const detailKey = (matterId: string) => [TOOL_ID, matterId]

export default function FarmWorkspace({ matterId }: WorkspaceProps) {
  const queryClient = useQueryClient()
  const tab = useToolSection(matterId, workspaceTabs)
  const read = useCallback(() => aftApi.getDetail(matterId), [matterId])
  const save = useCallback(async (d: AftDetail) => {
    const stored = queryClient.getQueryData<AftDetail>(detailKey(matterId))
    for (const defect of changedDefects(stored?.defects ?? [], d.defects)) await aftApi.saveDefect(defect)
    return aftApi.saveDetail(d)
  }, [queryClient, matterId])
  const doc = useStoredDocument<AftDetail>({ queryKey: detailKey(matterId), read, save, delayMs: 1500 })
  const { value: detail, status, edit } = doc
  const reload = useCallback(async () => { await doc.reload() }, [doc])

  const props: TabProps | null = detail ? { matterId, detail, edit, reload } : null
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={tabs} saveStatus={status} testId="aft-workspace">
      {doc.loadError && !detail ? (
        <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">Failed to load</p>
      ) : doc.absent ? (
        <p className="rounded-md border border-dashed p-6 text-sm">Matter not found.</p>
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
