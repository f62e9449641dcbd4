// A hub whose cases could not be read does not say the tool has none: the
// matters hook says why in a toast.
import { act, createElement, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const bridge = vi.hoisted(() => ({ listMatters: vi.fn(), duplicateMatter: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/matters', async (importOriginal) => ({ ...(await importOriginal<object>()), mattersApi: { listMatters: bridge.listMatters, duplicateMatter: bridge.duplicateMatter } }))
vi.mock('../../lib/profileSession', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true } }) }))
import { useMatters } from '../../lib/useMatters'
import { HubCaseCards, HubCaseGrid } from './HubCaseList'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const empty = 'No bundle cases yet.'

describe('the hub case lists with no cases', () => {
  it.each<[string, ReactElement, string]>([
    ['HubCaseGrid', createElement(HubCaseGrid, { cases: [], loading: false, onOpen: () => {} }), 'No cases yet'],
    ['HubCaseCards', createElement(HubCaseCards, { cases: [], toolId: 'court-bundle', emptyText: empty }), empty],
  ])('%s says there are none only when the cases were read', async (_name, list, empty) => {
    for (const [answer, shown] of [[async () => [], true], [async () => Promise.reject('Database error: disk I/O error'), false]] as const) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      bridge.listMatters.mockImplementation(answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, list))))
      await vi.waitFor(() => expect(bridge.listMatters).toHaveBeenCalled())
      if (shown) {
        await vi.waitFor(() => expect(card()).toContain(empty))
        expect(toast.error).not.toHaveBeenCalled()
      } else {
        await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load matters', { description: 'Database error: disk I/O error' }))
        expect(card()).not.toContain(empty)
      }
    }
  })
})

describe('a hub whose cases could not be read', () => {
  // The hub reads the cases for itself and its rows read them too: that is
  // still one read, told once, and a second failed read is told again.
  it('tells each failed read in one toast', async () => {
    bridge.listMatters.mockReset().mockRejectedValue('Database error: disk I/O error')
    const hub: { refresh?: () => Promise<void> } = {}
    function Hub() {
      const { matters, refresh } = useMatters()
      hub.refresh = refresh
      return createElement(HubCaseGrid, { cases: matters, loading: false, onOpen: () => {} })
    }
    vi.clearAllMocks()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(Hub)))))
    const told = ['Failed to load matters', { description: 'Database error: disk I/O error' }]
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(...told))
    expect(toast.error).toHaveBeenCalledTimes(1)
    await act(async () => { await hub.refresh!() })
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledTimes(2))
    expect(toast.error).toHaveBeenLastCalledWith(...told)
    expect(card()).not.toContain('No cases yet')
  })
})

// A second press while the copy is being made would make a second copy.
describe('a second Duplicate of a case while its copy is being made', () => {
  const matter = { id: 'm1', title: 'Murphy v Walsh', reference: 'CB-1', client_name: 'Aine Murphy', attached_tool_ids: ['court-bundle'], primary_tool_id: 'court-bundle', status: 'active', stage: 'instructed' } as never
  // The card's actions are in its menu, which closes on each choice: the
  // second press opens it again.
  const duplicate = async () => {
    const trigger = document.querySelector<HTMLButtonElement>('[aria-label="Case actions"]')!
    await act(async () => { trigger.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })) })
    const item = [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find((i) => i.textContent === 'Duplicate')!
    await act(async () => { item.click() })
  }
  it.each<[string, ReactElement]>([
    ['HubCaseGrid', createElement(HubCaseGrid, { cases: [matter], loading: false, onOpen: () => {} })],
  ])('%s makes one copy', async (_name, list) => {
    vi.clearAllMocks()
    bridge.listMatters.mockResolvedValue([matter])
    const answers: (() => void)[] = []
    bridge.duplicateMatter.mockImplementation(() => new Promise((resolve) => { answers.push(() => resolve({ ...(matter as object), id: 'm2', title: 'Murphy v Walsh (copy)' })) }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, list))))
    await duplicate()
    await duplicate()
    await act(async () => { for (const answer of answers) answer() })
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Case duplicated'))
    expect(bridge.duplicateMatter).toHaveBeenCalledTimes(1)
  })
})

// A card reads the reference, else the client name: a reference stored as
// blanks is none.
describe('a hub case card\'s second line', () => {
  it.each([
    ['CB-1', 'CB-1'],
    [null, 'Aine Murphy'],
    ['   ', 'Aine Murphy'],
  ])('for the reference %j reads %j', async (reference, line) => {
    bridge.listMatters.mockReset().mockResolvedValue([])
    const matter = { id: 'm1', title: 'Murphy v Walsh', reference, client_name: 'Aine Murphy' } as never
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(HubCaseCards, { cases: [matter], toolId: 'court-bundle' })))))
    const shown = document.querySelector('[data-testid="hub-case-card"]')!
    expect([...shown.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['Murphy v Walsh', line])
  })
})
