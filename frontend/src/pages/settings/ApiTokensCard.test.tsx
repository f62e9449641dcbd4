import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi, type Mock } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  listAuthTokens: vi.fn(async () => []),
  createAuthToken: vi.fn(),
  revokeAuthToken: vi.fn(),
  getFirmOverview: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/firm', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: { firm: { firm_name: 'Byrne & Co' } } }) }))
import { ApiTokensCard, FirmRolesCard } from './ProfilesManager'

const { screen } = screenEachTest()

const token = { id: 't1', label: 'Office desktop', token_prefix: 'tb_0123abcd', scopes: 'sync:read,sync:write', created_at: '2027-01-01T09:00:00Z', last_used_at: null, revoked_at: null }
const member = { id: 'm1', firm_id: 'firm-default', profile_id: 'p1', role: 'paralegal', profile_display_name: 'Aoife Daly', created_at: '', updated_at: '', sync_version: 1 }
const overview = { firm: { id: 'firm-default', name: 'Byrne & Co', slug: 'kesterby-partners', created_at: '', updated_at: '', sync_version: 1 }, members: [member] }

// The master decides from this list whether a token is still live: a list
// that could not be read must never read as a firm with no tokens.
describe('the API tokens card', () => {
  it('shows each answer of the token list as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.listAuthTokens, screen: <ApiTokensCard />, rows: [token], row: 'Office desktop',
      empty: 'No API tokens yet.', toastError: toast.error, said: ['Failed to load tokens', { description: reason }], reason, reading: 'Loading tokens…' })
  })

  it('keeps a revoked token in the list, marked "Revoked" where a live one has its bin', async () => {
    ;(api.listAuthTokens as Mock).mockResolvedValue([token, { ...token, id: 't2', label: 'Old laptop', token_prefix: 'tb_9876fedc', revoked_at: '2027-01-02T09:00:00Z' }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><ApiTokensCard /></QueryClientProvider>))
    const rows = () => [...document.querySelectorAll('[data-testid="token-row"]')]
    await vi.waitFor(() => expect(rows()).toHaveLength(2))
    const [live, revoked] = rows()
    expect(live.textContent).toBe('Office desktoptb_0123abcd… · sync:read,sync:writeCreated 01/01/2027')
    expect(live.querySelector('button[aria-label="Revoke token"]')).not.toBeNull()
    expect(revoked.textContent).toBe('Old laptoptb_9876fedc… · sync:read,sync:writeCreated 01/01/2027Revoked')
    expect(revoked.querySelector('button')).toBeNull()
  })
})


// The firm's members and its tokens as recorded: a read that failed says so,
// with its reason, rather than leaving the card out as if there were nothing
// to show or that no reason were known, and "Try again" reads them afresh.
describe.each<[string, () => ReactElement, () => Mock, unknown, string, string[]]>([
  ['the Firm & roles card', () => <FirmRolesCard />, () => api.getFirmOverview, overview, "The firm's members and roles", ['Firm & roles', 'Aoife Daly', 'Paralegal']],
  ['the API tokens card', () => <ApiTokensCard />, () => api.listAuthTokens, [token], 'The API tokens', ['API tokens', 'Office desktop']],
])('%s', (_card, card, read, answer, what, shownAfter) => {
  it('says what could not be read and why, and "Try again" lists it', async () => {
    read().mockRejectedValueOnce('Database error: disk I/O error').mockResolvedValue(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{card()}</QueryClientProvider></MemoryRouter>))
    const text = () => document.body.textContent ?? ''
    await vi.waitFor(() => expect(text()).toContain(`${what} could not be read: Database error: disk I/O error`))
    expect(text()).toContain(shownAfter[0])
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(text()).toContain(shownAfter[1]))
    for (const shown of shownAfter) expect(text()).toContain(shown)
    expect(text()).not.toContain('could not be read')
  })
})

describe('the Firm & roles card', () => {
  it('shown again, lists a profile added since it was last shown', async () => {
    const member = (id: string, name: string) => ({ id, firm_id: 'firm-default', profile_id: id, role: 'solicitor', profile_display_name: name, created_at: '', updated_at: '', sync_version: 1 })
    const firm = { id: 'firm-default', name: 'Byrne & Co', slug: 'kesterby-partners', created_at: '', updated_at: '', sync_version: 1 }
    // Answers count as fresh for 30 s, as on every screen.
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const show = (card: ReactElement | null) => act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}>{card}</QueryClientProvider></MemoryRouter>))
    const text = () => document.body.textContent ?? ''
    api.getFirmOverview.mockResolvedValue({ firm, members: [member('p1', 'Aoife Daly')] })
    await show(<FirmRolesCard />)
    await vi.waitFor(() => expect(text()).toContain('Aoife Daly'))
    await show(null)
    api.getFirmOverview.mockResolvedValue({ firm, members: [member('p1', 'Aoife Daly'), member('p2', 'Brian Keane')] })
    await show(<FirmRolesCard />)
    await vi.waitFor(() => expect(text()).toContain('Brian Keane'))
  })
})
