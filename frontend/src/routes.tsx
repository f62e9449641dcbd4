// The hash route table. Pages of later work show a plain placeholder inside
// the frame; tool pages are loaded lazily on first use.
import { lazy, Suspense, type ReactNode } from 'react'
import { createHashRouter, Navigate, type RouteObject } from 'react-router-dom'
import { PageSkeleton } from './components/common'
import { AppLayout } from './components/layout/AppLayout'
import { HomeStatusPage } from './pages/HomeStatusPage'
import { HomePage } from './pages/home/HomePage'
import { MatterListPage } from './pages/MatterListPage'
import { MatterHubPage } from './pages/matter/MatterHubPage'
import { MatterPage, MatterToolRoute } from './pages/matter/MatterPage'
import { NotFoundPage, NotYetAvailablePage } from './pages/simplePages'
import { ToolSettingsGuard } from './components/ToolSettingsGuard'
import { AppSettingsPage } from './pages/settings/SettingsPage'
import { ToolHubPage, ToolsPage } from './pages/tools/ToolsPage'

export const matterToolSubPages: readonly string[] = [
  'overview', 'investigation', 'defects', 'resolver', 'scenarios', 'form', 'conditions', 'checklist', 'searches', 'findings',
  'reminders', 'replies', 'rejoinders', 'apportionments', 'mortgage', 'statement', 'what-if', 'preview', 'export', 'history',
  'builder', 'compliance', 'estate', 'cat', 'probate', 'undertakings', 'entry', 'calendar', 'library', 'chase', 'deadlines',
  'critical-path', 'transactions', 'ledger', 'bank-import', 'reconciliation', 'generate', 'templates', 'guide', 'archive',
  'property', 'lease-review', 'calculators', 'consent-order', 'trackers', 'queries', 'execution', 'wizard', 'assets', 'planning',
  'intestacy', 'timer', 'time-entries', 'billing', 'disbursements', 'invoices', 'staff-rates', 'profitability', 'reports',
]

/** The guarded tool settings pages and the text shown when their tool is off. */
export const guardedToolSettings: Readonly<Record<string, string>> = {
  'time-billing': 'Time Recording & Billing is disabled in Settings → Tools.',
  'title-defects-resolver': 'Title Defects & Investigation Resolver is disabled in Settings → Tools.',
  'agricultural-farm': 'Agricultural Land & Farm Transactions Suite is disabled in Settings → Tools.',
}

const toolSettingsIds = [
  'undertakings-register', 'deadline-diary', 'client-account', 'letters-notices', 'statutory-declarations', 'leasehold-mud',
  'will-drafter', 'time-billing', 'title-defects-resolver', 'agricultural-farm', 'family-law-separation',
]

export function withPageFallback(element: ReactNode): ReactNode {
  return <Suspense fallback={<PageSkeleton />}>{element}</Suspense>
}

const later = (title: string) => <NotYetAvailablePage title={title} />

// The intake wizard loads with its tool, on first use.
const IntakeWizardPage = lazy(() => import('./pages/tools/intake/IntakeWizardPage'))

export const appRoutes: RouteObject[] = [
  { path: '/portal/:token', element: later('Client portal') },
  {
    path: '/',
    element: <AppLayout />,
    children: [
      { index: true, element: <HomePage /> },
      { path: 'status', element: <HomeStatusPage /> },
      { path: 'index.html', element: <Navigate to="/" replace /> },
      { path: 'matters', element: <MatterListPage /> },
      { path: 'tools', element: <ToolsPage /> },
      { path: 'tools/:toolId', element: <ToolHubPage /> },
      { path: 'settings', element: <AppSettingsPage /> },
      {
        path: 'matters/:id',
        element: <MatterPage />,
        children: [{ index: true, element: <MatterHubPage /> }, ...matterToolSubPages.map((p) => ({ path: p, element: <MatterToolRoute /> }))],
      },
      { path: 'stamp-duty/calculator', element: later('Stamp duty calculator') },
      { path: 'tools/matter-intake/wizard/:draftId', element: withPageFallback(<IntakeWizardPage />) },
      { path: 'inheritance-tax/calculator', element: later('Inheritance tax calculator') },
      ...toolSettingsIds.map((id) => ({
        path: `${id}/settings`,
        element: guardedToolSettings[id] ? <ToolSettingsGuard toolId={id} message={guardedToolSettings[id]}>{later('Tool settings')}</ToolSettingsGuard> : later('Tool settings'),
      })),
      { path: '404', element: <NotFoundPage /> },
      { path: '*', element: <Navigate to="/404" replace /> },
    ],
  },
]

export function createAppRouter() {
  return createHashRouter(appRoutes)
}
