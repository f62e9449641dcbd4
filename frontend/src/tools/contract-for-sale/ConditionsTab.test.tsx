// The firm's library of special conditions, read from the back end: one that
// could not be read says so with its reason, never as a library with none.
// The chosen conditions by place: a stored list may hold two alike.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, sameKeyWarningsEachTest, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listSpecialConditions: vi.fn(), upsertSpecialCondition: vi.fn() }))
vi.mock('./api', () => api)
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
import type { MatterPayload } from './api'
import ConditionsTab from './ConditionsTab'

const { screen } = screenEachTest()
const sameKeyWarnings = sameKeyWarningsEachTest()
const data = { specialConditions: { selected: [], freeText: '' } } as unknown as MatterPayload

describe('the special conditions library', () => {
  it('gives the reason of a failed read, and "Try again" lists the library', async () => {
    const reason = 'Database error: database is locked'
    api.listSpecialConditions.mockRejectedValueOnce(reason).mockResolvedValueOnce([
      { id: 'c1', title: 'Vacant possession', bodyText: 'On completion.', category: 'possession', isSystem: true },
    ])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ConditionsTab, { data, edit: () => {} }))))
    const library = () => document.querySelector('[data-testid="contract-library-card"]')?.textContent ?? ''
    await vi.waitFor(() => expect(library()).toContain(`The conditions library could not be read: ${reason}`))
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect([...document.querySelectorAll('[data-testid="contract-library-item"]')].map((i) => i.querySelector('p')?.textContent)).toEqual(['Vacant possession System']))
    expect(library()).not.toContain('could not be read')
  })
})

describe('chosen conditions stored alike', () => {
  it('keep rows of their own, and a removal reaches only the one it was made on', async () => {
    api.listSpecialConditions.mockResolvedValue([])
    const alike = (text: string) => ({ conditionId: null, sortOrder: 0, isCustom: true, title: 'Access', text })
    let current = { specialConditions: { selected: [alike('Keys from the agent.'), alike('Keys from the vendor.')], freeText: '' } } as unknown as MatterPayload
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const render = () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(ConditionsTab, { data: current, edit: (change) => { current = change(current); render() } })))
    await act(async () => render())
    const texts = () => [...document.querySelectorAll('[data-testid="contract-selected-item"] .line-clamp-2')].map((p) => p.textContent)
    expect(texts()).toEqual(['Keys from the agent.', 'Keys from the vendor.'])
    await act(async () => (document.querySelectorAll('[aria-label="Remove Access"]')[1] as HTMLButtonElement).click())
    expect(current.specialConditions.selected.map((c) => [c.text, c.sortOrder])).toEqual([['Keys from the agent.', 0]])
    expect(texts()).toEqual(['Keys from the agent.'])
    expect(sameKeyWarnings()).toEqual([])
  })
})
