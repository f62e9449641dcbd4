// A matter's pages: the page's heading, the tool route's notices in place of
// a workspace it cannot open, and the hub's tabs by case type and on a phone.
import { act, createElement } from 'react'
import { MemoryRouter, Outlet, Route, Routes } from 'react-router-dom'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { Matter } from '../../api/matters'
import { screenEachTest } from '../../lib/testRoot'
import type { MatterOutletContext } from './MatterPage'

const settings = vi.hoisted(() => ({ now: {} as unknown }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: settings.now }) }))
const read = vi.hoisted(() => ({ matter: null as unknown }))
vi.mock('../../lib/matterQueries', async (original) => ({ ...(await original<object>()), useMatter: () => ({ data: read.matter, isPending: false, error: null, refetch: async () => {} }) }))
import { MatterPage, MatterToolRoute } from './MatterPage'
import { openHubTab, visibleHubTabs } from './MatterHubPage'

const { screen } = screenEachTest()
const matter = { id: 'm1', title: 'Sale of 4 Elm Row', reference: 'ER-4', client_name: null, primary_tool_id: null, attached_tool_ids: [] } as unknown as Matter
const realMatchMedia = window.matchMedia
afterEach(() => {
  window.matchMedia = realMatchMedia
})

// A phone's window, or a desktop's.
function windowAs(phone: boolean) {
  window.matchMedia = ((query: string) => ({ matches: phone && query.includes('max-width'), media: query, addEventListener: () => {}, removeEventListener: () => {} })) as unknown as typeof window.matchMedia
}

async function openToolRoute(address: string, context: Partial<MatterOutletContext>) {
  const ctx: MatterOutletContext = { matter, loading: false, error: null, refreshMatter: async () => {}, activeToolId: null, ...context }
  const page = createElement(MemoryRouter, { initialEntries: [address] },
    createElement(Routes, null, createElement(Route, { path: '/matters/:id', element: createElement(Outlet, { context: ctx }) }, createElement(Route, { path: '*', element: createElement(MatterToolRoute) }))))
  await act(async () => screen.root.render(page))
}

// The case's crumb reads the reference, else the title, and the heading's
// line "Ref <reference>" only with a reference: one stored as blanks is none.
describe('the heading of a matter\'s page', () => {
  it.each<[string | null, string, string]>([
    ['ER-4', 'ER-4 Aine Murphy', 'Ref ER-4 · Aine Murphy'],
    [null, 'Sale of 4 Elm Row Aine Murphy', 'Aine Murphy'],
    ['   ', 'Sale of 4 Elm Row Aine Murphy', 'Aine Murphy'],
  ])('for the reference %j has the crumb %j and the line %j', async (reference, crumb, line) => {
    read.matter = { ...matter, reference, client_name: 'Aine Murphy' }
    const page = createElement(MemoryRouter, { initialEntries: ['/matters/m1'] },
      createElement(Routes, null, createElement(Route, { path: '/matters/:id', element: createElement(MatterPage) })))
    await act(async () => screen.root.render(page))
    const crumbs = document.querySelector('nav[aria-label="Breadcrumb"]')!
    expect([...crumbs.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href')])).toEqual([['Clients', '/matters'], [crumb, '/matters/m1']])
    expect(document.querySelector('h1 + p')?.textContent).toBe(line)
  })
})

describe('the tool route of a matter', () => {
  it.each<[string, string, Partial<MatterOutletContext>, unknown, boolean, string, boolean]>([
    ['a tool switched off in Settings', '/matters/m1/timer?tool=time-billing', { activeToolId: 'time-billing' }, { tools: { enabled: { 'time-billing': false } } }, false,
      'This tool is disabled in Settings → Tools. Re-enable it to open this workspace.', true],
    ['a desktop tool on a phone', '/matters/m1/overview?tool=contract-for-sale', { activeToolId: 'contract-for-sale' }, { tools: { enabled: { 'contract-for-sale': true } } }, true,
      'This tool is available on desktop only. On mobile, open Deadline Diary from the bottom nav or case overview.', true],
    ['a matter with no tool to open', '/matters/m1/overview', {}, {}, false, 'Tool workspace not available for this case.', false],
    ['a matter that is not there', '/matters/m1/overview', { matter: null }, {}, false, 'Case not found.', false],
  ])('%s says so', async (_name, address, context, shownSettings, phone, words, back) => {
    settings.now = shownSettings
    windowAs(phone)
    await openToolRoute(address, context)
    expect(document.body.textContent).toContain(words)
    const link = [...document.querySelectorAll('a')].find((a) => a.textContent === 'Back to case overview')
    expect(link?.getAttribute('href') ?? null).toBe(back ? '/matters/m1' : null)
  })
})

describe('the hub\'s tabs', () => {
  it.each<[string, string, boolean, string[]]>([
    ['a purchase has every tab, the completion tab second', 'residential_purchase', false, ['overview', 'completion', 'tools', 'details', 'dates', 'documents', 'forms', 'links']],
    ['a litigation matter has no completion tab', 'litigation_general', false, ['overview', 'tools', 'details', 'dates', 'documents', 'forms', 'links']],
    ['a commercial property matter has no completion tab', 'commercial_property', false, ['overview', 'tools', 'details', 'dates', 'documents', 'forms', 'links']],
    ['a phone has the file and its dates only', 'residential_purchase', true, ['overview', 'dates']],
  ])('%s', (_name, type, phone, tabs) => {
    expect(visibleHubTabs(type, phone)).toEqual(tabs)
  })
})

// A link names a tab the matter may not show: that one opens only where it is shown.
describe('the tab a link opens', () => {
  it.each<[string, string | null, string, boolean, string]>([
    ['no tab named', null, 'residential_purchase', false, 'overview'],
    ['the completion tab of a purchase', 'completion', 'residential_purchase', false, 'completion'],
    ['the completion tab of a litigation matter', 'completion', 'litigation_general', false, 'overview'],
    ['the forms tab on a phone', 'forms', 'residential_purchase', true, 'overview'],
    ['the dates tab on a phone', 'dates', 'residential_purchase', true, 'dates'],
    ['a tab there is not', 'ledger', 'residential_purchase', false, 'overview'],
  ])('%s', (_name, requested, type, phone, shown) => {
    expect(openHubTab(requested, visibleHubTabs(type, phone))).toBe(shown)
  })
})
