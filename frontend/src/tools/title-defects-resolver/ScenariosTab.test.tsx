import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ tdrApi: { listScenarios: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./kit', async () => ({ tdrKit: { fail: (await import('../../lib/failToast')).reasonToast } }))
import { ScenariosTab } from './ScenariosTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()

describe('ScenariosTab saved scenarios', () => {
  // A failed read gives the back end's reason as the toast.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.tdrApi.listScenarios, screen: createElement(ScenariosTab, { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps),
      rows: [{ id: 's1', label: 'Indemnity, 6 weeks' }], row: 'Indemnity, 6 weeks', empty: 'No saved scenarios yet.', toastError: toast.error, said: [reason], reason })
  })
})
