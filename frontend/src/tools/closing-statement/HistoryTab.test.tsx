import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listVersions: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import { HistoryTab } from './CsOutputTabs'
import type { CsTabProps } from './CsParts'

const { screen } = screenEachTest()

describe('the closing statement History tab', () => {
  // A failed read gives the back end's reason as the toast.
  it('shows each answer for the versions as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.listVersions, screen: createElement(HistoryTab, { matterId: 'm1', flush: async () => {} } as unknown as CsTabProps),
      rows: [{ id: 'v1', label: 'Before completion', created_at: '2026-03-05T10:00:00Z' }], row: 'Before completion', empty: 'No saved versions yet.', toastError: toast.error, said: [reason], reason })
  })
})
