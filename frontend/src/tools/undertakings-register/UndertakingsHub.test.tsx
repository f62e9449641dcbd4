// The practice register's counter cards, firm calendar and cases as they were
// answered: a read that failed is told, and no card shows a count it never got.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
// Who is signed in: a plain solicitor unless a test makes the master sign in.
const who = vi.hoisted(() => ({ session: { profileId: 'p1', isMaster: false }, solicitorProfiles: [] as Array<{ id: string; display_name: string }> }))
const api = vi.hoisted(() => ({ urRegisterStats: vi.fn(), urApi: { listRegister: vi.fn(), listCalendar: vi.fn(), loadSampleData: vi.fn() } }))
// The matter list as the page's hook answers it: read, being read, or failed.
const matterList = vi.hoisted(() => ({ current: { matters: [] as unknown[], loading: false, error: null as string | null } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../lib/profileSession', () => ({ useProfile: () => who, useSession: () => who.session }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => who }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ ...matterList.current, createMatter: vi.fn() }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import UndertakingsHub from './UndertakingsHub'
import { emptyFilter, newUndertaking } from './model'
import type { RegisterFilter } from './api'

const { screen } = screenEachTest()
beforeEach(() => {
  matterList.current = { matters: [], loading: false, error: null }
})
const reason = 'Database error: disk I/O error'
const stats = { total: 5, active: 2, pending_fulfilment: 1, overdue: 2, due_this_week: 1, fulfilled: 1, breached: 0, chase_required: 3 }
const card = (id: string) => document.querySelector(`[data-testid="ur-counter-${id}"] p:nth-child(2)`)?.textContent

describe('the practice register page', () => {
  it.each<[string, () => Promise<unknown>, () => Promise<unknown>, Record<string, string>, string | null]>([
    ['counts read', async () => stats, async () => [], { total: '5', open: '3', overdue: '2', week: '1', chase: '3' }, null],
    ['counts not read', () => Promise.reject(reason), async () => [], { total: '—', open: '—', overdue: '—', week: '—', chase: '—' }, 'Failed to load register counts'],
    ['calendar not read', async () => stats, () => Promise.reject(reason), { total: '5', overdue: '2' }, 'Failed to load calendar'],
  ])('%s', async (_case, counts, calendar, shown, failed) => {
    api.urRegisterStats.mockImplementation(counts)
    api.urApi.listCalendar.mockImplementation(calendar)
    api.urApi.listRegister.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(UndertakingsHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    for (const [id, value] of Object.entries(shown)) await vi.waitFor(() => expect(card(id)).toBe(value))
    if (failed) await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(failed, { description: reason }))
    else expect(toast.error).not.toHaveBeenCalled()
  })

  it.each<[string, () => Promise<unknown>, string[]]>([
    ['register read', async () => [], ['Given (0)', 'Received (0)']],
    ['register not read', () => Promise.reject(reason), ['Given', 'Received']],
  ])('the direction tabs count only what was read: %s', async (_case, rows, tabs) => {
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockImplementation(rows)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(UndertakingsHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    await vi.waitFor(() => expect([...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent)).toEqual(tabs))
  })

  // "Load sample data" needs a case of the register: a matter list still being
  // read, or one that could not be read, is no list without one.
  it.each<[string, { loading: boolean; error: string | null }, boolean, string, unknown[] | null]>([
    ['read, with no case', { loading: false, error: null }, false, '0', ['Create an undertakings case first']],
    ['being read', { loading: true, error: null }, true, '—', null],
    ['not read', { loading: false, error: reason }, false, '—', ['The cases could not be read', { description: reason }]],
  ])('"Load sample data" with the matter list %s', async (_case, list, disabled, count, said) => {
    matterList.current = { matters: [], ...list }
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(UndertakingsHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    const counters = [...document.querySelectorAll('[data-testid="ur-case-counters"] p.text-2xl')].map((p) => p.textContent)
    expect(counters).toEqual([count, count])
    const load = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Load sample data')!
    expect(load.disabled).toBe(disabled)
    await act(async () => load.click())
    if (said) expect(toast.error).toHaveBeenCalledWith(...said)
    else expect(toast.error).not.toHaveBeenCalled()
    expect(toast.error).toHaveBeenCalledTimes(said ? 1 : 0)
    expect(api.urApi.loadSampleData).not.toHaveBeenCalled()
  })

  const render = async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(UndertakingsHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
  }

  // A register row names its matter by title, the reference in brackets when
  // it has one: a reference stored as blanks is none.
  it.each([
    ['UR-7', 'Main St (UR-7) · Murphy & Co'],
    [null, 'Main St · Murphy & Co'],
    ['   ', 'Main St · Murphy & Co'],
  ])('a register row with the matter reference %j reads %j', async (matter_reference, line) => {
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([{ undertaking: { ...newUndertaking('m1'), title: 'Redeem mortgage', counterparty: 'Murphy & Co' }, matter_id: 'm1', matter_title: 'Main St', matter_reference, client_name: null }])
    await render()
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ur-row"]')).not.toBeNull())
    expect(document.querySelector('[data-testid="ur-row"] button + span')?.textContent).toBe(line)
  })

  it.each<[string, number, boolean]>([
    ['above 0', 2, true],
    ['at 0', 0, false],
  ])('the Overdue card is framed in red only when its count is %s', async (_case, overdue, red) => {
    api.urRegisterStats.mockResolvedValue({ ...stats, overdue })
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([])
    await render()
    await vi.waitFor(() => expect(card('overdue')).toBe(String(overdue)))
    const overdueCard = document.querySelector('[data-testid="ur-counter-overdue"]')!
    expect(overdueCard.classList.contains('border-red-500')).toBe(red)
    expect(overdueCard.querySelector('p:nth-child(2)')!.classList.contains('text-red-700')).toBe(red)
    expect(document.querySelector('[data-testid="ur-counter-total"]')!.classList.contains('border-red-500')).toBe(false)
  })

  it.each<[string, boolean, Array<{ id: string; display_name: string }>, boolean]>([
    ['a solicitor', false, [{ id: 's1', display_name: 'Aoife Byrne' }], false],
    ['the master with no solicitors', true, [], false],
    ['the master with solicitors', true, [{ id: 's1', display_name: 'Aoife Byrne' }], true],
  ])('"Fee earner" is offered to %s only when there is one to choose', async (_case, isMaster, solicitors, offered) => {
    who.session = { profileId: 'p1', isMaster }
    who.solicitorProfiles = solicitors
    try {
      api.urRegisterStats.mockResolvedValue(stats)
      api.urApi.listCalendar.mockResolvedValue([])
      api.urApi.listRegister.mockResolvedValue([])
      await render()
      await vi.waitFor(() => expect(card('total')).toBe('5'))
      const select = document.getElementById('ur-f-earner') as HTMLSelectElement | null
      expect(!!select).toBe(offered)
      if (select) expect([...select.options].map((o) => o.textContent)).toEqual(['All fee earners', 'Aoife Byrne'])
    } finally {
      who.session = { profileId: 'p1', isMaster: false }
      who.solicitorProfiles = []
    }
  })

  // The register section reads top to bottom: its title and buttons, the
  // filters (six to a row only where the date boxes keep their width), then the direction tabs they count.
  it('holds its filters between its buttons and its tabs', async () => {
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([])
    await render()
    await vi.waitFor(() => expect(document.querySelector('[role="tab"]')?.textContent).toBe('Given (0)'))
    const filters = document.querySelector('[data-testid="ur-filters"]')!
    expect(filters.className.split(' ')).toContain('2xl:grid-cols-6')
    const section = [...document.querySelectorAll('h2')].find((e) => e.textContent === 'Practice register')!.closest('.rounded-lg')!
    const clear = [...section.querySelectorAll('button')].find((b) => b.textContent === 'Clear filters')!
    const tab = section.querySelector('[role="tab"]')!
    expect(section.contains(filters)).toBe(true)
    expect(clear.compareDocumentPosition(filters) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy()
    expect(filters.compareDocumentPosition(tab) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy()
  })

  // What the register is asked for after a counter card and then a field of
  // the filter bar: a due date ends the overdue flag, a status the card's
  // status list and the overdue flag, "Clear filters" everything.
  const field = (id: string) => document.getElementById(id) as HTMLInputElement | HTMLSelectElement
  const press = (id: string) => act(async () => (document.querySelector(`[data-testid="ur-counter-${id}"]`) as HTMLButtonElement).click())
  it.each<[string, () => Promise<unknown>, RegisterFilter]>([
    ['a due-from date after "Overdue"', async () => { await press('overdue'); await enterValue(field('ur-f-from'), '05/01/2027') },
      { ...emptyFilter, due_after: '2027-01-05' }],
    ['a due-to date after "Overdue"', async () => { await press('overdue'); await enterValue(field('ur-f-to'), '05/01/2027') },
      { ...emptyFilter, due_before: '2027-01-05' }],
    ['a status after "Open"', async () => { await press('open'); await enterValue(field('ur-f-status'), 'breached') },
      { ...emptyFilter, status: 'breached' }],
    ['a status after "Overdue"', async () => { await press('overdue'); await enterValue(field('ur-f-status'), 'active') },
      { ...emptyFilter, status: 'active' }],
    ['"Total" after a search, a status and the chase flag', async () => {
      await enterValue(field('ur-f-search'), 'Byrne'); await enterValue(field('ur-f-status'), 'active'); await enterValue(field('ur-f-chase'), 'yes'); await press('total')
    }, { ...emptyFilter, search: 'Byrne' }],
    ['"Clear filters" after "Chase required" and a search', async () => {
      await press('chase'); await enterValue(field('ur-f-search'), 'Byrne')
      await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Clear filters')!.click())
    }, emptyFilter],
  ])('the register is asked for what the filter bar holds: %s', async (_case, steps, asked) => {
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([])
    await render()
    await steps()
    // Each tab's count is its own read, so both directions are asked alike.
    const lastAsked = (direction: string) => api.urApi.listRegister.mock.calls.filter(([f]) => f.direction === direction).at(-1)?.[0]
    await vi.waitFor(() => expect([lastAsked('given'), lastAsked('received')]).toEqual([{ ...asked, direction: 'given' }, { ...asked, direction: 'received' }]))
  })

  it('"Export filtered CSV" with no rows says so plainly and writes no file', async () => {
    api.urRegisterStats.mockResolvedValue(stats)
    api.urApi.listCalendar.mockResolvedValue([])
    api.urApi.listRegister.mockResolvedValue([])
    const made = vi.spyOn(URL, 'createObjectURL')
    await render()
    await vi.waitFor(() => expect(document.querySelector('[role="tab"]')?.textContent).toBe('Given (0)'))
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Export filtered CSV')!
    await act(async () => button.click())
    expect(toast).toHaveBeenCalledWith('No rows to export for the current filters')
    expect(toast.error).not.toHaveBeenCalled()
    expect(made).not.toHaveBeenCalled()
    made.mockRestore()
  })
})
