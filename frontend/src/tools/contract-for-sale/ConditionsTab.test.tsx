// The firm's library of special conditions, read from the back end: one that
// could not be read says so with its reason, never as a library with none.
// The chosen conditions by place: a stored list may hold two alike.
// A condition saved from the dialog, new or edited, goes into the contract
// unless the contract holds it already.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { buttonNamed, enterValue, sameKeyWarningsEachTest, screenEachTest, untilDrawn } from '../../lib/testRoot'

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

describe('a condition saved from the dialog', () => {
  const access = { id: 'c2', title: 'Access', bodyText: 'Right of way.', category: 'title', isSystem: false }
  const chosenAccess = { conditionId: 'c2', sortOrder: 0, isCustom: true, title: 'Access', text: 'Right of way.' }
  it.each([
    { what: 'a new one is added to the contract', open: 'New custom condition', chosen: [],
      sent: { id: null, title: 'Drainage', bodyText: 'Mains drainage.', category: null },
      saved: { id: 'c3', title: 'Drainage', bodyText: 'Mains drainage.', category: null, isSystem: false },
      after: [{ conditionId: 'c3', sortOrder: 0, isCustom: true, title: 'Drainage', text: 'Mains drainage.' }], toast: 'Condition added' },
    { what: 'an edit of one the contract lacks is added to it', open: 'Edit', chosen: [],
      sent: { id: 'c2', title: 'Drainage', bodyText: 'Mains drainage.', category: 'title' },
      saved: { ...access, title: 'Drainage', bodyText: 'Mains drainage.' },
      after: [{ conditionId: 'c2', sortOrder: 0, isCustom: true, title: 'Drainage', text: 'Mains drainage.' }], toast: 'Condition added' },
    { what: 'an edit of one the contract holds leaves its copy as chosen', open: 'Edit', chosen: [chosenAccess],
      sent: { id: 'c2', title: 'Drainage', bodyText: 'Mains drainage.', category: 'title' },
      saved: { ...access, title: 'Drainage', bodyText: 'Mains drainage.' },
      after: [chosenAccess], toast: 'Already selected' },
  ])('$what', async ({ open, chosen, sent, saved, after, toast: said }) => {
    vi.mocked(toast.success).mockClear()
    vi.mocked(toast.info).mockClear()
    api.listSpecialConditions.mockResolvedValue([access])
    api.upsertSpecialCondition.mockReset().mockResolvedValue(saved)
    let current = { specialConditions: { selected: chosen, freeText: '' } } as unknown as MatterPayload
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const render = () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(ConditionsTab, { data: current, edit: (change) => { current = change(current); render() } })))
    await act(async () => render())
    await untilDrawn(() => expect(document.querySelector('[aria-label="Edit Access"]')).not.toBeNull())
    await act(async () => buttonNamed(open).click())
    await untilDrawn(() => expect(document.getElementById('cfs-condition-text')).not.toBeNull())
    await enterValue(document.getElementById('cfs-condition-title') as HTMLInputElement, 'Drainage')
    await enterValue(document.getElementById('cfs-condition-text') as HTMLTextAreaElement, 'Mains drainage.')
    await act(async () => buttonNamed('Save').click())
    await untilDrawn(() => expect(document.getElementById('cfs-condition-text')).toBeNull())
    expect(api.upsertSpecialCondition).toHaveBeenCalledWith(sent)
    expect(current.specialConditions.selected).toEqual(after)
    expect([...vi.mocked(toast.success).mock.calls, ...vi.mocked(toast.info).mock.calls].map((c) => c[0])).toEqual([said])
  })
})
