import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { listChaseLog: vi.fn(), listVersions: vi.fn(async () => []), saveVersion: vi.fn(), restoreVersion: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./RotContext', () => ({ useRot: () => ({ matterId: 'm1', refreshDetail: vi.fn() }) }))
import HistoryTab from './HistoryTab'

const { screen } = screenEachTest()
const entry = { id: 'c1', matter_id: 'm1', chase_type: 'email', notes: 'Item: r1', sent_to: 'Byrne & Co', sent_at: '2026-03-05T10:00:00Z', created_at: '2026-03-05T10:00:00Z' }

describe('HistoryTab chase log', () => {
  // A failed read is said in the tool's own words alone.
  it('shows each answer as it is', async () => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.rotApi.listChaseLog, screen: createElement(HistoryTab), rows: [entry], row: 'To: Byrne & Co',
      empty: 'No chase entries yet.', toastError: toast.error, said: ['Failed to load chase log'], reason: 'Database error: disk I/O error' })
  })
})
