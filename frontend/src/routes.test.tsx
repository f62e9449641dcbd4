import { describe, expect, it } from 'vitest'
import { appRoutes, guardedToolSettings, matterToolSubPages } from './routes'

describe('route table', () => {
  const root = appRoutes.find((r) => r.path === '/')!
  const paths = root.children!.map((c) => (c.index ? '(index)' : c.path))
  it('has the shell routes, the catch-all last', () => {
    expect(paths).toEqual(expect.arrayContaining(['(index)', 'index.html', 'matters', 'tools', 'tools/:toolId', 'settings', 'matters/:id', '404']))
    expect(paths[paths.length - 1]).toBe('*')
  })
  it('gives each of the 59 tool sub-pages a child of the matter route', () => {
    const matter = root.children!.find((c) => c.path === 'matters/:id')!
    expect(matterToolSubPages).toHaveLength(59)
    expect(new Set(matterToolSubPages).size).toBe(59)
    expect(matter.children).toHaveLength(60)
  })
  it('guards exactly three tool settings pages', () => {
    expect(Object.keys(guardedToolSettings).sort()).toEqual(['agricultural-farm', 'time-billing', 'title-defects-resolver'])
    expect(paths.filter((p) => p?.endsWith('/settings'))).toHaveLength(11)
  })
})
