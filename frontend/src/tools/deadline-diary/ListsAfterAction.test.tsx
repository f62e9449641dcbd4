// An action that stored deadlines has the lists drawn from the deadlines (the
// calendar, the critical path, the reminders, the firm's diary and its
// figures) and the audit trail read again, even when the read of the diary
// after it fails: they would otherwise go on showing the deadlines from
// before. Each action's own toasts stand.
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'
import { defaultDetail } from './model'

const READ_FAILED = 'Database error: disk I/O error'
const SYNC_REFUSED = 'the diary is locked'
// The diary reads and the sync answer until the action begins; then `reads` and `sync` say how they go.
const state = vi.hoisted(() => ({ readFails: false, syncFails: false }))
const dd = vi.hoisted(() => ({
  getDetail: vi.fn(), saveDetail: vi.fn(async () => null), syncMatter: vi.fn(),
  createDeadline: vi.fn(async (d: unknown) => d), updateDeadline: vi.fn(async (d: unknown) => d),
  suggestForMatter: vi.fn(), acceptSuggestions: vi.fn(async () => null), listIssues: vi.fn(async () => []),
}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), ddApi: dd }))

import { DdProvider } from './DdContext'
import DeadlinesTab from './DeadlinesTab'
import { QuickAdd } from './QuickAdd'
import LibraryTab from './LibraryTab'

const { screen } = screenEachTest()
const title = () => document.getElementById('dd-title') as HTMLInputElement
const told = () => vi.mocked(toast.error).mock.calls.map((c) => c[0])

const cases: [string, ComponentType, { syncFails: boolean }, () => Promise<void>, string][] = [
  ['a deadline saved in the editor, its sync failing', DeadlinesTab, { syncFails: true }, async () => {
    await enterValue(title(), 'File the defence')
    await act(async () => buttonNamed('Save').click())
  }, "Deadline saved, but updating the matter's automatic deadlines failed"],
  ['a deadline quickly added, its sync failing', QuickAdd, { syncFails: true }, async () => {
    await act(async () => (document.querySelector('[aria-label="Quick add deadline"]') as HTMLButtonElement).click())
    await enterValue(title(), 'File the defence')
    await act(async () => buttonNamed('Add deadline').click())
  }, "Deadline saved, but updating the matter's automatic deadlines failed"],
  ['the suggested deadlines accepted', LibraryTab, { syncFails: false }, async () => {
    await act(async () => buttonNamed('Suggest for matter').click())
    await act(async () => buttonNamed('Accept all (1)').click())
  }, 'Failed to load matter'],
]

describe('the lists drawn from the deadlines, when the read of the diary after an action fails', () => {
  it.each(cases)('are read again after %s', async (_case, tab, after, act_, toastText) => {
    state.readFails = false
    state.syncFails = false
    dd.getDetail.mockImplementation(async () => {
      if (state.readFails) throw READ_FAILED
      return defaultDetail('m1')
    })
    dd.syncMatter.mockImplementation(async () => {
      if (state.syncFails) throw SYNC_REFUSED
      return { created: 0 }
    })
    dd.suggestForMatter.mockResolvedValue([{ template_key: 'closing_date', title: 'Closing date', description: 'Agreed closing', category: 'completion', source_tool: 'contract-for-sale', suggested_due_date: '2026-06-01', reason: 'key_date' }])
    const listReads: Record<string, number> = {}
    function Lists() {
      for (const queryKey of [['deadline-diary-calendar', 'm1'], ['deadline-diary-audit', 'm1']])
        useQuery({ queryKey, queryFn: async () => { listReads[queryKey[0]] = (listReads[queryKey[0]] ?? 0) + 1; return listReads[queryKey[0]] } })
      return null
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, { initialEntries: ['/matters/m1/deadline-diary'] },
      createElement(DdProvider, { matterId: 'm1', children: [createElement(Lists, { key: 'lists' }), createElement(tab, { key: 'tab' })] })))))
    // Opened: the lists read, and read again once the opening sync answered.
    await untilDrawn(() => expect(listReads).toEqual({ 'deadline-diary-calendar': 2, 'deadline-diary-audit': 2 }))
    state.readFails = true
    state.syncFails = after.syncFails
    await act_()
    await untilDrawn(() => expect(told()).toContain(toastText))
    await untilDrawn(() => expect(listReads).toEqual({ 'deadline-diary-calendar': 3, 'deadline-diary-audit': 3 }))
  })
})
