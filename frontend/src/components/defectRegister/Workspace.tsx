// A matter's register: ten sections over the matter's record, kept with the
// one autosave (1.5 s after the last change). The tool binds itself in one
// object: how its record is saved, how an action's changes come back (taken
// over the working copy, or only where no edit waits), how a failed read
// reads, its own parts of the checklist and the defect register (which the
// register draws), and the screens that are its own.
import { useCallback, useState, type ComponentType, type ReactNode } from 'react'
import { PageSkeleton } from '../common'
import ToolWorkspaceFrame, { useToolSection } from '../tool/ToolWorkspaceFrame'
import type { ToolTab } from '../tool/toolPage'
import { useStoredDocument, type StoredDocument } from '../tool/useToolDocument'
import { detailKey } from './detail'
import { RegisterDefectsTab, type DefectsParts } from './DefectsTab'
import { RegisterInvestigationTab, type InvestigationParts } from './InvestigationTab'
import type { DefectRegisterKit, HeldOptions, RegisterTabProps } from './kit'
import { tabLabels, workspaceTabs, type WorkspaceTab } from './rules'
import type { RegisterDetail } from './types'

const tabs: ToolTab[] = workspaceTabs.map((id) => ({ id, label: tabLabels[id] }))

export { detailKey }

export interface RegisterBinding<D extends RegisterDetail> {
  kit: DefectRegisterKit<D>
  /** Stores the working copy; `stored` is the copy last read or saved. */
  save: (d: D, stored: D | undefined) => Promise<D>
  /** After an action: "reload" takes the stored copy over the working copy, "refresh" only where no edit waits. */
  afterAction: 'reload' | 'refresh'
  /** What a read that found nothing or failed shows; null while there is none. */
  loadProblem: (doc: StoredDocument<D>) => ReactNode
  /** Whether a record that could not be read leaves the tabs out too, the workspace staying closed. */
  closedOnFailedRead?: boolean
  investigation: InvestigationParts
  defects: DefectsParts
  screens: Record<Exclude<WorkspaceTab, 'investigation' | 'defects' | 'guide' | 'archive' | 'export'>, ComponentType<RegisterTabProps<D>>> & {
    guide: ComponentType
    archive: ComponentType<{ matterId: string }>
    export: ComponentType<{ matterId: string }>
  }
}

export function RegisterWorkspace<D extends RegisterDetail>({ binding, matterId }: { binding: RegisterBinding<D>; matterId: string }) {
  const { kit, afterAction, loadProblem, screens } = binding
  const tab = useToolSection(matterId, workspaceTabs)
  const read = useCallback(() => kit.api.getDetail(matterId), [kit, matterId])
  const save = useCallback((d: D, previous: D | null | undefined) => binding.save(d, previous ?? undefined), [binding])
  // A failed autosave is worded as the tool words every failed action (the
  // farm's own text alone; title defects' the back end's reason).
  const saveFailed = useCallback((err: unknown) => kit.fail('Save failed', err), [kit])
  const doc = useStoredDocument<D>({ queryKey: detailKey(kit, matterId), read, save, delayMs: 1500, onError: saveFailed })
  const { value: detail, status, edit, saveNow, saveWaitingEdit } = doc
  const reload = useCallback(async () => { await (afterAction === 'reload' ? doc.reload() : doc.refresh()) }, [doc, afterAction])
  // The resolver's options outlive a visit to another tab, so the cards a
  // user generated are there when they come back to compare or push them.
  const [options, setOptions] = useState<HeldOptions | null>(null)

  const props: RegisterTabProps<D> | null = detail ? { matterId, detail, edit, saveNow, reload, saveWaitingEdit, options, holdOptions: setOptions } : null
  const problem = loadProblem(doc)
  const closed = !!binding.closedOnFailedRead && !!doc.loadError && !detail
  let body: ReactNode
  if (problem) body = problem
  else if (!props) body = <PageSkeleton />
  else if (tab === 'guide') body = <screens.guide />
  else if (tab === 'archive') body = <screens.archive matterId={matterId} />
  else if (tab === 'export') body = <screens.export matterId={matterId} />
  else if (tab === 'investigation') body = <RegisterInvestigationTab kit={kit} {...props} parts={binding.investigation} />
  else if (tab === 'defects') body = <RegisterDefectsTab kit={kit} {...props} parts={binding.defects} />
  else {
    const Screen = screens[tab as keyof typeof screens] as ComponentType<RegisterTabProps<D>> | undefined
    body = Screen ? <Screen {...props} /> : <screens.overview {...props} />
  }
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={kit.toolId} tabs={tabs} saveStatus={status} testId={`${kit.mark}-workspace`} activeTab={tab} nav={!closed}>
      {body}
    </ToolWorkspaceFrame>
  )
}
