import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({ aftApi: { pushToRot: vi.fn(), getResolutionPack: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import { ResolverTab } from './ResolverTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()

// A push is told as the other tool answered it: its message as a success
// when it took, as an error when it did not, and a push that failed outright
// in the farm's own words alone.
describe('the farm requisitions push', () => {
  it.each<[string, () => Promise<unknown>, 'success' | 'error', string]>([
    ['taken', async () => ({ success: true, message: 'Farm requisitions added' }), 'success', 'Farm requisitions added'],
    ['declined', async () => ({ success: false, message: 'Requisitions on Title is not set up for this matter' }), 'error', 'Requisitions on Title is not set up for this matter'],
    ['failed', async () => Promise.reject('Database error: disk I/O error'), 'error', 'Push action failed'],
  ])('%s', async (_name, answer, kind, said) => {
    api.aftApi.pushToRot.mockImplementation(answer)
    const reload = vi.fn(async () => {})
    const defect = { id: 'd1', matter_id: 'm1', defect_key: 'defect_right_of_way', title: 'Right of way over the yard', description: '', status: 'open', risk_level: 'high' }
    const props = { matterId: 'm1', detail: { defects: [defect] }, options: null, holdOptions: () => {}, reload, saveWaitingEdit: async () => {} } as unknown as TabProps
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: ['/matters/m1/resolver'] }, createElement(ResolverTab, props))))
    const push = document.querySelector<HTMLButtonElement>('button[aria-label="Push: Push farm requisitions"]')!
    await act(async () => push.click())
    await vi.waitFor(() => expect(toast[kind]).toHaveBeenCalled())
    expect(api.aftApi.pushToRot).toHaveBeenCalledWith('m1', 'd1')
    expect(toast[kind]).toHaveBeenCalledWith(said)
    expect(toast[kind === 'success' ? 'error' : 'success']).not.toHaveBeenCalled()
    await vi.waitFor(() => expect(push.textContent).toBe('Push'))
  })
})
