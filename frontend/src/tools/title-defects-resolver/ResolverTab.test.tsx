import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ tdrApi: { listPushActions: vi.fn(), executePush: vi.fn(), getResolutionPack: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./kit', async () => ({ tdrKit: { mark: 'tdr', api: api.tdrApi, fail: (await import('../../lib/failToast')).reasonToast } }))
import { ResolverTab } from './ResolverTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()

describe('ResolverTab push actions', () => {
  // The actions offered for the chosen defect: neither a read still under way
  // nor one that failed says that nothing can be pushed; a failure is told
  // in the back end's words, as the tool tells its failures.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    const defect = { id: 'd1', defect_key: 'defect_flood_risk', title: 'Flood risk', status: 'open', risk_level: 'medium' }
    const action = { id: 'push_rot_d1', target_tool: 'requisitions-on-title', action_type: 'push_requisitions', label: 'Raise linked ROT requisition',
      description: 'Raise the mapped Requisitions on Title checklist item for this defect.', defect_id: 'd1', enabled: true }
    await expectListShowsEachAnswer({
      root: screen.root,
      read: api.tdrApi.listPushActions,
      screen: createElement(ResolverTab, { matterId: 'm1', detail: { defects: [defect] }, options: null, holdOptions: () => {}, reload: async () => {} } as unknown as TabProps),
      rows: [action],
      row: 'Raise linked ROT requisition',
      empty: 'No push actions available.',
      toastError: toast.error,
      said: [reason],
      reason,
      reading: 'Push to other tools',
    })
  })
})
