import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'
import type { RotChecklistItem } from './api'
import { blankDetail, helpTexts } from './model'

const item = (key: string, section: string, patch: Partial<RotChecklistItem> = {}): RotChecklistItem => ({
  key, section, text: `Text ${key}`, status: 'pending', document_refs: [], risk_level: 'medium', visible: true, raised: false, ...patch,
})
const items = [
  item('title_folio', 'title', { risk_level: 'high' }),
  item('boundaries_map', 'boundaries', { status: 'answered' }),
  item('custom_1f0c', 'title'),
  item('rejoinder_9a2b', 'rejoinders', { status: 'raised', raised: true }),
  item('planning_permission', 'planning', { visible: false }),
]
const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { logChase: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./RotContext', () => ({
  fixedToast: vi.fn(),
  useRot: () => ({ matterId: 'm1', updateDetail: vi.fn(), evaluation: null, evaluationError: null, detail: { ...blankDetail('m1', '2026-01-01T00:00:00Z'), checklist_items: items } }),
}))
import ChecklistTab from './ChecklistTab'

const { screen } = screenEachTest()

describe('ChecklistTab groups and rows', () => {
  // The visible items by section in the order of the sections' keys, each
  // header counting its items, its pending and its answered ones; each row
  // with its risk, "Custom" on the screens' own items, and the help text on
  // a catalogue item that has one.
  it('shows each section with its counts and each item with its badges', async () => {
    const client = new QueryClient()
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ChecklistTab))))
    expect(document.querySelector('[data-testid="rot-checklist"] p')?.textContent).toBe('Quick mode · 4 visible items')
    const headers = [...document.querySelectorAll('[data-testid="rot-section"] > summary')].map((s) => [...s.children].map((c) => c.textContent))
    expect(headers).toEqual([
      ['Boundaries & Easements', '1 items', '1 answered'],
      ['Rejoinders', '1 items'],
      ['Title & Ownership', '2 items', '2 pending'],
    ])
    const row = (key: string) => document.querySelector<HTMLElement>(`[data-testid="rot-item"][data-key="${key}"]`)!
    const badges = (key: string) => [...row(key).querySelectorAll('p ~ *')].map((b) => b.getAttribute('title') ?? b.textContent)
    expect(badges('title_folio')).toEqual([helpTexts.title_folio, 'high risk'])
    expect(badges('custom_1f0c')).toEqual(['Custom', 'medium risk'])
    expect(badges('rejoinder_9a2b')).toEqual(['Custom', 'medium risk'])
    expect(row('planning_permission')).toBeNull()
    // The status choices in words, N/A among them.
    expect([...row('title_folio').querySelectorAll('select option')].map((o) => [o.getAttribute('value'), o.textContent])).toEqual([
      ['pending', 'Pending'], ['raised', 'Raised'], ['answered', 'Answered'], ['na', 'N/A'],
    ])
  })
})

describe('ChecklistTab log chase', () => {
  // The chase's notes always name the item and its requisition, what was
  // typed after them, trimmed; a recipient of blanks is sent as none.
  it.each([
    ['nothing typed', '  ', '  ', 'Item: title_folio\nRequisition: Text title_folio', null],
    ['notes and a recipient', '  J. Byrne ', ' Rang the clerk ', 'Item: title_folio\nRequisition: Text title_folio\nRang the clerk', 'J. Byrne'],
  ])('%s', async (_case, sentTo, typed, notes, sent) => {
    api.rotApi.logChase.mockResolvedValue({ id: 'c1' })
    const client = new QueryClient()
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ChecklistTab))))
    await act(async () => document.querySelector<HTMLButtonElement>('button[aria-label="Log chase: Text title_folio"]')!.click())
    await enterValue(document.querySelector<HTMLInputElement>('#rot-chase-to')!, sentTo)
    await enterValue(document.querySelector<HTMLTextAreaElement>('#rot-chase-notes')!, typed)
    await act(async () => buttonNamed('Save chase').click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Chase logged'))
    expect(api.rotApi.logChase).toHaveBeenCalledWith({ matterId: 'm1', chaseType: 'email', notes, sentTo: sent, sentAt: expect.stringMatching(/^\d{4}-\d\d-\d\dT/) })
  })
})
