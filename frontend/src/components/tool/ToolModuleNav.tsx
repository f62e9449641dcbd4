import { useRef } from 'react'
import { Link, useLocation, useSearchParams } from 'react-router-dom'
import { cn } from '../../lib/cn'
import { useActiveInStrip } from '../../lib/useActiveInStrip'
import { isToolTabActive, saveStatusLabel, toolTabTarget, type SaveStatus, type ToolTab } from './toolPage'

/**
 * `activeTab`, when given, is the tab whose section the workspace shows: a
 * workspace that shows its first section for a sub-page that is no tab
 * highlights that tab too. Without it a tab is active by its own address.
 */
export default function ToolModuleNav({ matterId, tabs, toolId, saveStatus, activeTab }: { matterId: string; tabs: ToolTab[]; toolId?: string; saveStatus?: SaveStatus; activeTab?: string }) {
  const { pathname } = useLocation()
  const [params] = useSearchParams()
  const toolParam = toolId ? params.get('tool') || toolId : null
  const label = saveStatusLabel(saveStatus)
  const strip = useRef<HTMLElement>(null)
  // One row at every width: the strip scrolls sideways and keeps the open section in view.
  useActiveInStrip(strip, pathname, 'a[aria-current="page"]')
  return (
    <div className="mb-4 flex flex-col gap-2 md:flex-row md:items-center md:justify-between">
      <nav ref={strip} aria-label="Tool sections" className="tool-module-nav-scroll flex min-w-0 gap-1 overflow-x-auto p-0.5">
        {tabs.map((tab) => {
          const { path, href } = toolTabTarget(matterId, tab, toolParam)
          const active = activeTab !== undefined ? tab.id === activeTab : isToolTabActive(pathname, path, tab.to ?? tab.id ?? '')
          return (
            <Link key={href} to={href} aria-current={active ? 'page' : undefined} className={cn('touch-target inline-flex shrink-0 items-center rounded-md px-3 text-sm whitespace-nowrap focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', active ? 'bg-primary text-primary-foreground' : 'text-muted-foreground hover:text-foreground')}>
              {tab.label}
            </Link>
          )
        })}
      </nav>
      {label && <p role="status" className={cn('shrink-0 text-xs', saveStatus === 'error' ? 'text-destructive' : 'text-muted-foreground')}>{label}</p>}
    </div>
  )
}
