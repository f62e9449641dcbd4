// The billing hub's cases as the matter list answered them: no case is said
// to be missing, nor counted as none, before the list has been read.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const stats = vi.hoisted(() => ({ total_wip_cents: 0, active_timers: 0, draft_invoices: 0, unbilled_hours: 0 }))
const api = vi.hoisted(() => ({ getSettings: vi.fn(async () => ({})), listWip: vi.fn(async () => []), getDashboardStats: vi.fn(async () => stats), loadSampleData: vi.fn() }))
// The matter list as the page's hook answers it: read, being read, or failed.
const matterList = vi.hoisted(() => ({ current: { matters: [] as unknown[], loading: false, error: null as string | null } }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ ...matterList.current, createMatter: vi.fn() }) }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('./ReportsCard', () => ({ default: () => null }))
vi.mock('./ArchiveCard', () => ({ default: () => null }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }), useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
import TimeBillingHub from './TimeBillingHub'

const { screen } = screenEachTest()
beforeEach(() => {
  matterList.current = { matters: [], loading: false, error: null }
})
const reason = 'Database error: disk I/O error'

describe('the billing hub', () => {
  // "Load sample" needs a billing case: a matter list still being read, or
  // one that could not be read, is no list without one.
  it.each<[string, { loading: boolean; error: string | null }, boolean, string, unknown[] | null]>([
    ['read, with no case', { loading: false, error: null }, false, '0', ['Create a billing case first']],
    ['being read', { loading: true, error: null }, true, '—', null],
    ['not read', { loading: false, error: reason }, false, '—', ['The cases could not be read', { description: reason }]],
  ])('"Load sample" with the matter list %s', async (_case, list, disabled, count, said) => {
    matterList.current = { matters: [], ...list }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(TimeBillingHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    const load = buttonNamed('Load sample')
    expect(load.disabled).toBe(disabled)
    await act(async () => load.click())
    if (said) expect(toast.error).toHaveBeenCalledWith(...said)
    expect(toast.error).toHaveBeenCalledTimes(said ? 1 : 0)
    expect(api.loadSampleData).not.toHaveBeenCalled()
    await act(async () => document.getElementById('trb-hub-tab-cases')!.click())
    const figures = [...document.querySelectorAll('[data-testid="trb-hub-case-figure"]')].map((f) => f.lastElementChild?.textContent)
    expect(figures.slice(0, 2)).toEqual([count, count])
  })

  // A figure stands only on an answer: while the dashboard (or the work in
  // progress list) is read, or when it was refused, a 0 would read as a firm
  // with nothing unbilled.
  it.each<[string, () => Promise<never>, string | null]>([
    ['being read', () => new Promise<never>(() => {}), null],
    ['refused', async () => { throw reason }, `The billing figures could not be read: ${reason}`],
  ])('shows no headline figure with the dashboard %s', async (_case, answer, said) => {
    api.getDashboardStats.mockImplementationOnce(answer)
    api.listWip.mockImplementationOnce(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(TimeBillingHub)))))
    if (said) await vi.waitFor(() => expect(document.querySelector('[data-testid="trb-hub-figures-failed"]')?.textContent).toContain(said))
    else expect(client.isFetching()).toBeGreaterThan(0)
    const figure = (id: string) => document.querySelector(`[data-testid="${id}"]`)?.textContent
    expect(['trb-hub-total', 'trb-hub-timers', 'trb-hub-drafts', 'trb-hub-hours'].map(figure)).toEqual(['—', '—', '—', '—'])
    if (!said) expect(document.querySelector('[data-testid="trb-hub-figures-failed"]')).toBeNull()
    await act(async () => document.getElementById('trb-hub-tab-cases')!.click())
    const cards = [...document.querySelectorAll('[data-testid="trb-hub-case-figure"]')].map((f) => f.lastElementChild?.textContent)
    expect(cards[2]).toBe('—')
  })

  it('groups the thousands of its headline figures', async () => {
    api.getDashboardStats.mockResolvedValueOnce({ total_wip_cents: 123_456_700, active_timers: 1_250, draft_invoices: 4_200, unbilled_hours: 1_250.5 })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(TimeBillingHub)))))
    const figure = (id: string) => document.querySelector(`[data-testid="${id}"]`)?.textContent
    await vi.waitFor(() => expect(figure('trb-hub-timers')).toBe('1,250'))
    expect([figure('trb-hub-total'), figure('trb-hub-drafts'), figure('trb-hub-hours')]).toEqual(['€1,234,567.00', '4,200', '1,250h 30m'])
  })
})
