import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  listAuthTokens: vi.fn(async () => []),
  createAuthToken: vi.fn(),
  revokeAuthToken: vi.fn(),
  getFirmOverview: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/firm', () => api)
import { ApiTokensCard } from './ProfilesManager'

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
