// A drafting hub's archive search shows its answer as it is: a search that
// could not be answered is no archive with nothing in it.
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'
import type { DraftingTool } from './DraftContext'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { DraftToolProvider } from './DraftContext'
import { HubArchive } from './DraftHubPage'

const { screen } = screenEachTest()

describe('the drafting hub archive', () => {
  // Drafting's failures say the back end's reason alone.
  it('shows each answer of the search as it is', async () => {
    const read = vi.fn()
    const tool = { id: 'will-drafter', api: { searchArchive: read } } as unknown as DraftingTool
    const hit = { document: { id: 'd1', title: 'Will of Mary Byrne', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Estate of Mary Byrne', matter_reference: null, client_name: null, profile_id: 'p1' }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read, screen: <DraftToolProvider tool={tool}><HubArchive /></DraftToolProvider>,
      rows: [hit], row: 'Will of Mary Byrne', empty: 'No documents found.', toastError: toast.error, said: [reason], reason })
  })
})
