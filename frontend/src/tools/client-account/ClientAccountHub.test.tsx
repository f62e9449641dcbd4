// The client account page's cases as the matter list answered them: no case
// is said to be missing, nor counted as none, before the list has been read.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const stats = vi.hoisted(() => ({ accounts: { total_funds_cents: 0, matter_count: 0, negative_balance_count: 0, red_flags: 0, unallocated_cents: 0, open_reconciliations: 0 }, aged_over_90_days_cents: 0, recon_overdue: false, bank_account_flags: [] }))
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ caApi: { listReconciliations: vi.fn(async () => []), listBankAccounts: vi.fn(async () => []), listLedger: vi.fn(async () => []), getDashboardStats: vi.fn(async () => stats), getSettings: vi.fn(async () => ({ disclaimer_text: '' })), loadSampleData: vi.fn() } }))
// The matter list as the page's hook answers it: read, being read, or failed.
const matterList = vi.hoisted(() => ({ current: { matters: [] as unknown[], loading: false, error: null as string | null } }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ ...matterList.current, createMatter: vi.fn() }) }))
vi.mock('../../lib/useShowcase', () => ({ useShowcaseStatus: () => ({ data: null }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }), useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
import ClientAccountHub from './ClientAccountHub'
import { defaultCaDisclaimer } from './model'

const { screen } = screenEachTest()
beforeEach(() => {
  matterList.current = { matters: [], loading: false, error: null }
})
const reason = 'Database error: disk I/O error'

describe('the client account page', () => {
  it('names its sections in order, the bank import and reconciliations among them', async () => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ClientAccountHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    expect(document.querySelector('h1')!.textContent).toBe('Client Account')
    const sections = ['Firm ledger', 'Bank accounts', 'Bank import', 'Reconciliations', 'Start new client account case', 'Cases']
    const headings = [...document.querySelectorAll('h2')].map((h) => h.textContent ?? '')
    expect(headings.filter((h) => sections.includes(h))).toEqual(sections)
  })

  // The firm's own text in the settings closes its documents; the page keeps the tool's notice.
  it('shows the tool\'s own disclaimer whatever the settings hold', async () => {
    api.caApi.getSettings.mockResolvedValue({ disclaimer_text: 'Our own wording for the documents.' })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ClientAccountHub)))))
    // The figures stand once the page's reads have answered.
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ca-figures"]')).not.toBeNull())
    expect(document.querySelector('[role="note"]')!.textContent).toBe(defaultCaDisclaimer)
    expect(document.body.textContent).not.toContain('Our own wording')
  })

  // Each figure as [label, value, red number, red border]: the five named
  // figures in their order first; a negative balance also marks its card.
  it.each<[string, Partial<typeof stats.accounts>, [string, string, boolean, boolean][]]>([
    ['with nothing to flag', {}, [
      ['Total client funds', '€0.00', false, false], ['Matters with funds', '0', false, false], ['Negative balances', '0', false, false],
      ['Unallocated', '€0.00', false, false], ['Red flags', '0', false, false]]],
    ['with a negative balance and red flags', { total_funds_cents: 48500000, matter_count: 3, negative_balance_count: 2, unallocated_cents: 12345, red_flags: 1 }, [
      ['Total client funds', '€485,000.00', false, false], ['Matters with funds', '3', false, false], ['Negative balances', '2', true, true],
      ['Unallocated', '€123.45', false, false], ['Red flags', '1', true, false]]],
  ])('gives the practice figures %s', async (_case, accounts, want) => {
    api.caApi.getDashboardStats.mockResolvedValueOnce({ ...stats, accounts: { ...stats.accounts, ...accounts } })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ClientAccountHub)))))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ca-figures"]')).not.toBeNull())
    const shown = [...document.querySelector('[data-testid="ca-figures"]')!.children].slice(0, 5).map((card) => {
      const value = card.querySelector('h2')!
      return [card.querySelector('p')!.textContent, value.textContent, value.className.includes('text-red'), card.className.includes('border-destructive')]
    })
    expect(shown).toEqual(want)
  })

  // "Load sample data" needs a client account case: a matter list still being
  // read, or one that could not be read, is no list without one.
  it.each<[string, { loading: boolean; error: string | null }, boolean, string, unknown[] | null]>([
    ['read, with no case', { loading: false, error: null }, false, '0', ['Create a client account case first']],
    ['being read', { loading: true, error: null }, true, '—', null],
    ['not read', { loading: false, error: reason }, false, '—', ['The cases could not be read', { description: reason }]],
  ])('"Load sample data" with the matter list %s', async (_case, list, disabled, count, said) => {
    matterList.current = { matters: [], ...list }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ClientAccountHub)))))
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    expect(document.querySelector('[data-testid="ca-case-count"]')!.textContent).toBe(count)
    const load = buttonNamed('Load sample data') as HTMLButtonElement
    expect(load.disabled).toBe(disabled)
    await act(async () => load.click())
    if (said) expect(toast.error).toHaveBeenCalledWith(...said)
    expect(toast.error).toHaveBeenCalledTimes(said ? 1 : 0)
    expect(document.body.textContent).not.toContain('Load sample data?')
    expect(api.caApi.loadSampleData).not.toHaveBeenCalled()
  })
})
