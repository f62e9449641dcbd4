import type { RouteObject } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { toolRegistry } from './lib/tools'
import { appRouter, guardedToolSettings, matterToolSubPages } from './routes'

describe('route table', () => {
  const root = appRouter.find((r) => r.path === '/')!
  const paths = root.children!.map((c) => (c.index ? '(index)' : c.path))
  it('has the shell routes and no others beside the tools\' own pages, the catch-all last', () => {
    const toolPages = toolRegistry.flatMap((t) => t.routes.map((r) => r.path))
    const settingsPages = toolRegistry.flatMap((t) => (t.settingsPage ? [`${t.id}/settings`] : []))
    expect(paths).toEqual(['(index)', 'index.html', 'matters', 'tools', 'tools/:toolId', 'settings', 'matters/:id', ...toolPages, ...settingsPages, '404', '*'])
  })
  it('gives every matter sub-page a tool registers a child of the matter route, and no other but its catch-all last', () => {
    const matter = root.children!.find((c) => c.path === 'matters/:id')!
    const all = matter.children!.filter((c) => !c.index).map((c) => c.path)
    expect(all[all.length - 1]).toBe('*')
    const children = all.slice(0, -1)
    expect(children).toEqual([...matterToolSubPages])
    expect(new Set(children).size).toBe(children.length)
    for (const tool of toolRegistry) expect(children).toEqual(expect.arrayContaining([...tool.subPages]))
    // The intake workspace's sections, as its tab links name them.
    expect(children).toEqual(expect.arrayContaining(['overview', 'preview', 'export', 'history']))
  })
  it('routes each tool page and settings page a tool registers, guarding the three that need it', () => {
    expect(Object.keys(guardedToolSettings).sort()).toEqual(['agricultural-farm', 'time-billing', 'title-defects-resolver'])
    const settingsPaths = toolRegistry.filter((t) => t.settingsPage).map((t) => `${t.id}/settings`)
    expect(paths.filter((p) => p?.endsWith('/settings')).sort()).toEqual(settingsPaths.sort())
    expect(paths).toEqual(expect.arrayContaining(['tools/matter-intake/wizard/:draftId', 'stamp-duty/calculator', 'inheritance-tax/calculator']))
  })
  it('declares no error page of its own, so a page that throws is shown by the router itself and the providers above keep working', () => {
    const own: string[] = []
    const walk = (routes: readonly RouteObject[], at: string) => {
      for (const r of routes) {
        const here = `${at}/${r.index ? '(index)' : (r.path ?? '')}`.replace(/\/+/g, '/')
        if (r.errorElement !== undefined || r.ErrorBoundary !== undefined || r.hasErrorBoundary) own.push(here)
        if (r.children) walk(r.children, here)
      }
    }
    walk(appRouter, '')
    expect(own).toEqual([])
  })
})
