// A matter's farm transaction: the overview (with the holding's parcels and
// entitlements and the facts other tools offer), the investigation
// checklist, the defect register, the resolver and scenarios, and the
// documents (generate, templates, guide, archive, export), over the
// matter's record. The record is kept with the one autosave (1.5 s after
// the last change): the defects added or changed since the last save are
// stored first, then the record, and "saved" shows only once both went
// through.
import { useCallback } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { detailKey, RegisterWorkspace } from '../../components/defectRegister/Workspace'
import type { StoredDocument } from '../../components/tool/useToolDocument'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { aftApi, type AftDetail } from './api'
import { DefectsTab } from './DefectsTab'
import { GenerateTab, TemplatesTab } from './DocumentTabs'
import { ArchiveTab, ExportTab, GuideTab } from './GuideArchiveExport'
import { InvestigationTab } from './InvestigationTab'
import { farmKit } from './kit'
import { OverviewTab } from './OverviewTab'
import { ResolverTab } from './ResolverTab'
import { changedDefects } from './rules'
import { ScenariosTab } from './ScenariosTab'

const screens = {
  overview: OverviewTab, investigation: InvestigationTab, defects: DefectsTab, resolver: ResolverTab, scenarios: ScenariosTab,
  generate: GenerateTab, templates: TemplatesTab, guide: GuideTab, archive: ArchiveTab, export: ExportTab,
}

function loadProblem(doc: StoredDocument<AftDetail>) {
  if (doc.loadError && !doc.value) return <p role="alert" className="rounded-md border border-dashed p-6 text-sm text-destructive">Failed to load</p>
  if (doc.absent) return <p className="rounded-md border border-dashed p-6 text-sm">Matter not found.</p>
  return null
}

export default function FarmWorkspace({ matterId }: WorkspaceProps) {
  const queryClient = useQueryClient()
  const save = useCallback(async (d: AftDetail) => {
    const stored = queryClient.getQueryData<AftDetail>(detailKey(farmKit, matterId))
    for (const defect of changedDefects(stored?.defects ?? [], d.defects)) await aftApi.saveDefect(defect)
    return aftApi.saveDetail(d)
  }, [queryClient, matterId])
  return <RegisterWorkspace kit={farmKit} matterId={matterId} save={save} afterAction="reload" loadProblem={loadProblem} screens={screens} />
}
