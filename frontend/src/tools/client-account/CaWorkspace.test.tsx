// The client account's History tab shows its audit trail's answer as it is,
// and claims no empty trail before the trail has answered.
import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ caApi: { listAuditLog: vi.fn(), listVersions: vi.fn(async () => []) } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
import { HistoryTab } from './CaWorkspace'

const { screen } = screenEachTest()

describe('the client account History tab', () => {
  // A failed read gives the back end's reason as the toast.
  it('shows each answer of the audit trail as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.caApi.listAuditLog, screen: createElement(HistoryTab, { matterId: 'm1' }),
      rows: [{ id: 'a1', matter_id: 'm1', action: 'create', details_json: null, created_at: '2026-03-05T10:00:00Z' }], row: 'Entry recorded',
      empty: 'No audit entries yet.', toastError: toast.error, said: [reason], reason, reading: 'Audit trail' })
  })
})
