// The hash route table. The shell's own pages are listed here; each tool's
// pages, matter sub-pages and settings page come from its registration
// (`src/tools/<id>/index.ts`) and are loaded lazily on first use. Pages of
// later work show a plain placeholder inside the frame.
import { lazy, Suspense, type ReactNode } from 'react'
import { createHashRouter, Navigate, type RouteObject } from 'react-router-dom'
import { PageSkeleton } from './components/common'
import { AppLayout } from './components/layout/AppLayout'
import { HomePage } from './pages/home/HomePage'
import { MatterListPage } from './pages/MatterListPage'
import { MatterHubPage } from './pages/matter/MatterHubPage'
import { MatterPage, MatterToolRoute, MatterUnknownSubPage } from './pages/matter/MatterPage'
import { NotFoundPage, NotYetAvailablePage } from './pages/simplePages'
import { PortalRoute } from './pages/portal/PortalPages'
import { ToolSettingsGuard } from './components/ToolSettingsGuard'
import { AppSettingsPage } from './pages/settings/SettingsPage'
import { ToolHubPage, ToolsRoute } from './pages/tools/ToolsPage'
import { matterToolSubPages, toolRegistry } from './lib/tools'

export { matterToolSubPages }

/** The guarded tool settings pages and the text shown when their tool is off. */
export const guardedToolSettings: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(toolRegistry.flatMap((t) => (t.settingsPage?.disabledMessage ? [[t.id, t.settingsPage.disabledMessage]] : []))),
)

export function withPageFallback(element: ReactNode): ReactNode {
  return <Suspense fallback={<PageSkeleton />}>{element}</Suspense>
}

const later = (title: string) => <NotYetAvailablePage title={title} />

// A tool's own pages load with the tool, on first use.
const toolPageRoutes: RouteObject[] = toolRegistry.flatMap((tool) =>
  tool.routes.map((route) => {
    const Page = route.load ? lazy(route.load) : null
    return { path: route.path, element: Page ? withPageFallback(<Page />) : later(route.title ?? tool.name) }
  }),
)

const toolSettingsRoutes: RouteObject[] = toolRegistry.flatMap((tool) => {
  if (!tool.settingsPage) return []
  const { Page, disabledMessage } = tool.settingsPage
  const page = Page ? withPageFallback(<Page />) : later('Tool settings')
  return [{ path: `${tool.id}/settings`, element: disabledMessage ? <ToolSettingsGuard toolId={tool.id} message={disabledMessage}>{page}</ToolSettingsGuard> : page }]
})

export const appRouter: RouteObject[] = [
  {
    path: '/portal/:token',
    children: [
      { index: true, element: <PortalRoute page="status" /> },
      { path: 'upload', element: <PortalRoute page="upload" /> },
      { path: 'sign/:docId', element: <PortalRoute page="sign" /> },
    ],
  },
  {
    path: '/',
    element: <AppLayout />,
    children: [
      { index: true, element: <HomePage /> },
      { path: 'index.html', element: <Navigate to="/" replace /> },
      { path: 'matters', element: <MatterListPage /> },
      { path: 'tools', element: <ToolsRoute /> },
      { path: 'tools/:toolId', element: <ToolHubPage /> },
      { path: 'settings', element: <AppSettingsPage /> },
      {
        path: 'matters/:id',
        element: <MatterPage />,
        children: [{ index: true, element: <MatterHubPage /> }, ...matterToolSubPages.map((p) => ({ path: p, element: <MatterToolRoute /> })), { path: '*', element: <MatterUnknownSubPage /> }],
      },
      ...toolPageRoutes,
      ...toolSettingsRoutes,
      { path: '404', element: <NotFoundPage /> },
      { path: '*', element: <Navigate to="/404" replace /> },
    ],
  },
]

export function createAppRouter() {
  return createHashRouter(appRouter)
}
