import { useState } from 'react'
import { CalendarClock, House, LogOut, Menu as MenuIcon, Settings, Shield, User, Users, Wrench, type LucideIcon } from 'lucide-react'
import { Link, Outlet, useLocation } from 'react-router-dom'
import { DisclaimerScope, ShellDisclaimer } from '../common'
import { Sheet } from '../ui/sheet'
import { NewMatterDialog, NewMatterProvider } from '../matters/NewMatterDialog'
import { deadlineDiaryPath, useIsMobile } from '../../lib/tools'
import { cn } from '../../lib/cn'
import { useProfile } from '../../providers/ProfileProvider'
import { useDeepLinkNavigation } from '../../lib/deepLinks'
import { SidebarBrand } from './brand'
import { CommandPalette } from '../shell/CommandPalette'
import { FirstRunSetupDialog } from '../shell/FirstRunSetupDialog'
import { DemoBanner } from '../shell/DemoBanner'
import { HealthBanner } from '../shell/HealthBanner'
import { SyncBootstrap } from '../shell/SyncBootstrap'
import { ToolFrameIndicators } from './ToolShellElements'

export interface NavEntry {
  to: string
  label: string
  icon: LucideIcon
  end: boolean
}

export const desktopNavEntries: readonly NavEntry[] = [
  { to: '/', label: 'Home', icon: House, end: true },
  { to: '/matters', label: 'Clients', icon: Users, end: false },
  { to: deadlineDiaryPath, label: 'Calendar', icon: CalendarClock, end: false },
  { to: '/tools', label: 'Tools', icon: Wrench, end: false },
  { to: '/settings', label: 'Settings', icon: Settings, end: false },
]

export const mobileNavEntries: readonly NavEntry[] = [
  { to: '/matters', label: 'Clients', icon: Users, end: false },
  { to: deadlineDiaryPath, label: 'Calendar', icon: CalendarClock, end: false },
  { to: '/settings', label: 'Settings', icon: Settings, end: false },
]

/** Active on the entry's path and below it; "end" entries only on the exact path. */
export function isNavEntryActive(entry: Pick<NavEntry, 'to' | 'end'>, pathname: string): boolean {
  if (pathname === entry.to) return true
  if (entry.end) return false
  const base = entry.to.endsWith('/') ? entry.to : entry.to + '/'
  return pathname.startsWith(base)
}

const focus = 'focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring'

function NavEntryLink({ entry, stacked, onNavigate }: { entry: NavEntry; stacked?: boolean; onNavigate?: () => void }) {
  const { pathname } = useLocation()
  const active = isNavEntryActive(entry, pathname)
  const Icon = entry.icon
  return (
    // One rule lights the entry and tells assistive technology it is the
    // current place: the router's own link would decide the second by itself.
    <Link
      to={entry.to}
      onClick={onNavigate}
      aria-current={active ? 'page' : undefined}
      className={cn(
        stacked
          ? cn('flex min-w-[4.5rem] flex-col items-center gap-1 rounded-md px-2 py-1 text-xs', active ? 'text-primary' : 'text-muted-foreground')
          : cn('flex items-center gap-3 rounded-md px-3 py-2 text-sm', active ? 'bg-sidebar-accent font-medium' : 'hover:bg-sidebar-accent/60'),
        focus,
      )}
    >
      <Icon aria-hidden="true" className={stacked ? 'size-5' : 'size-4'} />
      {entry.label}
    </Link>
  )
}

function ProfileChip() {
  const { session, signOut } = useProfile()
  if (!session) return null
  const Icon = session.isMaster ? Shield : User
  return (
    <div className="flex items-center gap-2 border-t border-sidebar-border p-3">
      <Icon aria-hidden="true" className="size-4 shrink-0" />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium" data-testid="profile-name">{session.displayName}</p>
        <p className="text-xs opacity-70">{session.isMaster ? 'Master · all clients' : 'Solicitor profile'}</p>
      </div>
      <button type="button" aria-label="Switch profile" title="Switch profile" onClick={() => void signOut()} className={cn('touch-target-icon rounded-md hover:bg-sidebar-accent', focus)}>
        <LogOut aria-hidden="true" className="size-4" />
      </button>
    </div>
  )
}

export function AppLayout() {
  useDeepLinkNavigation()
  const mobile = useIsMobile()
  const entries = mobile ? mobileNavEntries : desktopNavEntries
  const [menuOpen, setMenuOpen] = useState(false)

  return (
    <NewMatterProvider>
      <DisclaimerScope>
      <div className="flex min-h-screen">
        <aside className="hidden w-64 shrink-0 flex-col bg-sidebar text-sidebar-foreground md:flex md:h-screen md:sticky md:top-0">
          <div className="flex h-16 items-center px-4">
            <SidebarBrand />
          </div>
          {!mobile && <div className="px-3"><ToolFrameIndicators /></div>}
          <nav aria-label="Main" className="flex-1 space-y-1 overflow-y-auto px-3 py-2">
            {entries.map((e) => <NavEntryLink key={e.to} entry={e} />)}
          </nav>
          <ProfileChip />
        </aside>
        <div className="flex min-w-0 flex-1 flex-col">
          <header className="safe-top-header flex h-14 items-center justify-between bg-sidebar px-3 text-sidebar-foreground md:hidden">
            <SidebarBrand compact />
            {mobile && <ToolFrameIndicators />}
            <Sheet open={menuOpen} onOpenChange={setMenuOpen} title="Menu" side="left" trigger={
              <button type="button" aria-label="Open menu" className={cn('touch-target-icon rounded-md', focus)}>
                <MenuIcon aria-hidden="true" className="size-5" />
              </button>
            }>
              <nav aria-label="Menu" className="space-y-1">
                {entries.map((e) => <NavEntryLink key={e.to} entry={e} stacked onNavigate={() => setMenuOpen(false)} />)}
              </nav>
              <div className="mt-auto"><ProfileChip /></div>
            </Sheet>
          </header>
          <main className="flex-1 overflow-x-hidden p-4 pb-20 md:p-6 md:pb-6">
            {/* The shell's own notices come first, then the short disclaimer right above the page it speaks for. */}
            <SyncBootstrap />
            <HealthBanner />
            <DemoBanner />
            <ShellDisclaimer className="mb-4 rounded-md border" />
            <Outlet />
          </main>
          <nav aria-label="Bottom" className="safe-bottom-nav fixed inset-x-0 bottom-0 z-40 flex justify-around border-t bg-background pt-2 md:hidden">
            {entries.map((e) => <NavEntryLink key={e.to} entry={e} stacked />)}
          </nav>
        </div>
      </div>
      {!mobile && <NewMatterDialog />}
      {!mobile && <CommandPalette />}
      <FirstRunSetupDialog />
      </DisclaimerScope>
    </NewMatterProvider>
  )
}
