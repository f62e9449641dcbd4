import { act, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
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

// The master decides from this list whether a token is still live: a list
// that could not be read must never read as a firm with no tokens.
describe('the API tokens card', () => {
  it('shows each answer of the token list as it is', async () => {
    const token = { id: 't1', label: 'Office desktop', token_prefix: 'tb_0123abcd', scopes: 'sync:read,sync:write', created_at: '2027-01-01T09:00:00Z', last_used_at: null, revoked_at: null }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.listAuthTokens, screen: <ApiTokensCard />, rows: [token], row: 'Office desktop',
      empty: 'No API tokens yet.', toastError: toast.error, said: ['Failed to load tokens', { description: reason }], reason, reading: 'Loading tokens…' })
  })
})

// The firm's members as recorded: a read that failed says so, with its
// reason, rather than leaving the panel out as if there were nothing to show,
// and "Try again" reads the members afresh.
describe('the Firm & roles card', () => {
  it('says the members could not be read, and "Try again" lists them', async () => {
    const member = { id: 'm1', firm_id: 'firm-default', profile_id: 'p1', role: 'paralegal', profile_display_name: 'Aoife Daly', created_at: '', updated_at: '', sync_version: 1 }
    const overview = { firm: { id: 'firm-default', name: 'Byrne & Co', slug: 'kesterby-partners', created_at: '', updated_at: '', sync_version: 1 }, members: [member] }
    api.getFirmOverview.mockRejectedValueOnce('Database error: disk I/O error').mockResolvedValue(overview)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><FirmRolesCard /></QueryClientProvider></MemoryRouter>))
    const text = () => document.body.textContent ?? ''
    await vi.waitFor(() => expect(text()).toContain("The firm's members and roles could not be read: Database error: disk I/O error"))
    expect(text()).toContain('Firm & roles')
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(text()).toContain('Aoife Daly'))
    expect(text()).toContain('Paralegal')
    expect(text()).not.toContain('could not be read')
  })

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
