import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'
import ToolModuleNav from './ToolModuleNav'
import type { SaveStatus } from './toolPage'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})

// The diary's strip: `to` wins over `id`, as a tab may give both.
const tabs = [{ id: 'overview', label: 'Overview' }, { id: 'deadlines', label: 'Deadlines' }, { to: 'deadlines/history', id: 'ignored', label: 'History' }]

function show(at: string, props: { toolId?: string; saveStatus?: SaveStatus } = {}) {
  act(() => root.render(<MemoryRouter initialEntries={[at]}><ToolModuleNav matterId="m1" tabs={tabs} {...props} /></MemoryRouter>))
  const links = [...host.querySelectorAll('a')]
  return {
    hrefs: links.map((a) => a.getAttribute('href')),
    active: links.filter((a) => a.getAttribute('aria-current') === 'page').map((a) => a.textContent),
    status: host.querySelector('[role="status"]'),
  }
}

describe('ToolModuleNav', () => {
  it.each([
    // at, toolId, hrefs' query, active tabs
    ['/matters/m1/deadlines', 'deadline-diary', '?tool=deadline-diary', ['Deadlines']],
    ['/matters/m1/overview', 'deadline-diary', '?tool=deadline-diary', ['Overview']],
    ['/matters/m1/deadlines/history', 'deadline-diary', '?tool=deadline-diary', ['Deadlines', 'History']],
    ['/matters/m1/overview/more', 'deadline-diary', '?tool=deadline-diary', []],
    // The address's own tool is kept over the one the workspace names.
    ['/matters/m1/deadlines?tool=diary-two', 'deadline-diary', '?tool=diary-two', ['Deadlines']],
    // Without a tool named by the workspace the links carry none.
    ['/matters/m1/deadlines?tool=diary-two', undefined, '', ['Deadlines']],
  ] as const)('on %s with the tool %s links with "%s" and marks %j active', (at, toolId, query, active) => {
    const nav = show(at, { toolId })
    expect(nav.hrefs).toEqual([`/matters/m1/overview${query}`, `/matters/m1/deadlines${query}`, `/matters/m1/deadlines/history${query}`])
    expect(nav.active).toEqual(active)
  })

  it.each([
    [undefined, null, null],
    ['idle', null, null],
    ['pending', 'Unsaved changes', 'text-muted-foreground'],
    ['saving', 'Saving…', 'text-muted-foreground'],
    ['saved', 'All changes saved', 'text-muted-foreground'],
    ['error', 'Save failed', 'text-destructive'],
  ] as const)('a save status %s reads %s in %s', (saveStatus, words, colour) => {
    const { status } = show('/matters/m1/deadlines', { toolId: 'deadline-diary', saveStatus })
    expect(status?.textContent ?? null).toBe(words)
    if (colour) expect(status?.classList.contains(colour)).toBe(true)
  })
})
