// The firm's library of special conditions, read from the back end: one that
// could not be read says so with its reason, never as a library with none.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ listSpecialConditions: vi.fn(), upsertSpecialCondition: vi.fn() }))
vi.mock('./api', () => api)
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
import type { MatterPayload } from './api'
import ConditionsTab from './ConditionsTab'

const { screen } = screenEachTest()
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
