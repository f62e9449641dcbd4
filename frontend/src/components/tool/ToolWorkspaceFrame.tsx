import type { ReactNode } from 'react'
import { useLocation } from 'react-router-dom'
import { toolSubPage } from '../../lib/matters'
import type { SaveStatus } from '../../lib/useAutosave'
import MatterContextBanner from './MatterContextBanner'
import ToolModuleNav from './ToolModuleNav'
import { toolSection, type ToolTab } from './toolPage'

/**
 * The frame of a tool's matter workspace: the matter's key facts at the top,
 * the tool's sections as tabs under them (each a matter sub-page,
 * /matters/:id/<section>?tool=<id>) with the save state, then the section
 * itself.
 */
export default function ToolWorkspaceFrame({ matterId, toolId, tabs, saveStatus, testId, activeTab, nav = true, children }: {
  matterId: string
  toolId: string
  tabs: ToolTab[]
  saveStatus?: SaveStatus
  testId?: string
  /** The tab of the section shown, highlighted whatever the address (see ToolModuleNav). */
  activeTab?: string
  /** False leaves the tabs out, where there is no section to open. */
  nav?: boolean
  children: ReactNode
}) {
  return (
    <div data-testid={testId}>
      <MatterContextBanner matterId={matterId} />
      {nav && <ToolModuleNav matterId={matterId} tabs={tabs} toolId={toolId} saveStatus={saveStatus} activeTab={activeTab} />}
      {children}
    </div>
  )
}

/** The section the address names, one of `sections`; any other sub-page shows the first. */
export function useToolSection<T extends string>(matterId: string, sections: readonly T[]): T {
  const { pathname } = useLocation()
  return toolSection(toolSubPage(pathname, matterId), sections)
}
