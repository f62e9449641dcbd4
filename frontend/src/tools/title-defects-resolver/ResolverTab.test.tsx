import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ tdrApi: { listPushActions: vi.fn(), executePush: vi.fn(), getResolutionPack: vi.fn(), deleteDefect: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./kit', async () => ({ tdrKit: { mark: 'tdr', api: api.tdrApi, fail: (await import('../../lib/failToast')).reasonToast } }))
import { DeleteDefect } from './DefectItem'
import { ResolverTab } from './ResolverTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const calls: string[] = []
const saveWaitingEdit = async () => { calls.push('save') }
const reload = async () => { calls.push('reload') }

const defect = { id: 'd1', defect_key: 'defect_flood_risk', title: 'Flood risk', status: 'open', risk_level: 'medium' }
const action = { id: 'push_rot_d1', target_tool: 'requisitions-on-title', action_type: 'push_requisitions', label: 'Raise linked ROT requisition',
  description: 'Raise the mapped Requisitions on Title checklist item for this defect.', defect_id: 'd1', enabled: true }

describe('ResolverTab push actions', () => {
  // The actions offered for the chosen defect: neither a read still under way
  // nor one that failed says that nothing can be pushed; a failure is told
  // in the back end's words, as the tool tells its failures.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({
      root: screen.root,
      read: api.tdrApi.listPushActions,
      screen: createElement(ResolverTab, { matterId: 'm1', detail: { defects: [defect] }, options: null, holdOptions: () => {}, reload: async () => {}, saveWaitingEdit: async () => {} } as unknown as TabProps),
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

// A push reads the stored defect and a delete changes the record, each then
// read again over the working copy: an edit still waiting for its autosave is
// stored before the command is sent.
describe('a title defect action with an edit still waiting', () => {
  it.each([
    ['a push', 'Push', () => createElement(ResolverTab, { matterId: 'm1', detail: { defects: [defect] }, options: null, holdOptions: () => {}, reload, saveWaitingEdit } as unknown as TabProps)],
    ['a delete', 'Delete defect', () => createElement(DeleteDefect, { d: defect as never, done: () => {}, reload, saveWaitingEdit })],
  ])('%s stores the edit first, then reads the record again', async (_, button, shown) => {
    calls.length = 0
    api.tdrApi.listPushActions.mockResolvedValue([action])
    api.tdrApi.executePush.mockImplementation(async () => { calls.push('command'); return { success: true, message: 'Pushed' } })
    api.tdrApi.deleteDefect.mockImplementation(async () => { calls.push('command') })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, shown()))))
    await vi.waitFor(() => buttonNamed(button))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(calls).toEqual(['save', 'command', 'reload']))
  })
})

// A second press while the delete is on its way would be refused after it.
describe('a title defect deleted by a double click', () => {
  it('sends one delete and shows no refusal after it', async () => {
    toast.error.mockClear()
    toast.success.mockClear()
    const answers: (() => void)[] = []
    api.tdrApi.deleteDefect.mockReset().mockImplementation(() => new Promise<void>((resolve) => { answers.push(resolve) }))
    await act(async () => screen.root.render(createElement(DeleteDefect, { d: defect as never, done: () => {}, reload: async () => {}, saveWaitingEdit: async () => {} })))
    const button = buttonNamed('Delete defect')
    await act(async () => { button.click(); button.click() })
    await vi.waitFor(() => expect(answers).not.toHaveLength(0))
    await act(async () => { for (const answer of answers) answer() })
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Defect deleted'))
    expect(api.tdrApi.deleteDefect).toHaveBeenCalledTimes(1)
    expect(toast.error).not.toHaveBeenCalled()
  })
})
