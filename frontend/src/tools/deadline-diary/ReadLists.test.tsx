// The reminders, the issue library and the critical path say they are empty
// only once they were read: while the read runs they claim nothing, and a
// read that failed is told in a toast.
import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ listReminders: vi.fn(), listIssues: vi.fn(), getCriticalPath: vi.fn() }))
const told = vi.hoisted(() => ({ reasonToast: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({
  ddKeys: {
    issues: ['deadline-diary-issues'],
    reminders: () => ['deadline-diary-reminders', 'p1', true, true],
  },
  reasonToast: told.reasonToast,
  useDd: () => ({
    matterId: 'm1',
    actor: 'p1',
    viewer: { viewerProfileId: 'p1', viewerIsMaster: true },
    refreshDetail: async () => {},
  }),
}))
import RemindersTab from './RemindersTab'
import LibraryTab from './LibraryTab'
import CriticalPathTab from './CriticalPathTab'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''

describe('the diary lists read from the back end', () => {
  it.each<[string, ComponentType, keyof typeof bridge, string, string]>([
    ['Reminders', RemindersTab, 'listReminders', 'No pending reminders.', 'Failed to load reminders'],
    ['Library', LibraryTab, 'listIssues', 'No issues in the library.', 'Failed to load the issue library'],
    ['Critical path', CriticalPathTab, 'getCriticalPath', 'No critical path deadlines recorded.', 'Failed to load the critical path'],
  ])('the %s tab says it is empty only when the read answered', async (_name, tab, read, empty, failure) => {
    for (const outcome of ['answered', 'failed', 'pending'] as const) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      bridge[read].mockImplementation({
        answered: async () => [],
        failed: async () => Promise.reject('Database error: disk I/O error'),
        pending: () => new Promise(() => {}),
      }[outcome])
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(tab)))))
      await vi.waitFor(() => expect(bridge[read]).toHaveBeenCalled())
      if (outcome === 'failed') {
        await vi.waitFor(() => expect(told.reasonToast).toHaveBeenCalledWith(failure, 'Database error: disk I/O error'))
        expect(page()).not.toContain(empty)
      } else if (outcome === 'pending') {
        expect(page()).not.toContain(empty)
        expect(told.reasonToast).not.toHaveBeenCalled()
      } else {
        await vi.waitFor(() => expect(page()).toContain(empty))
        expect(told.reasonToast).not.toHaveBeenCalled()
      }
    }
  })
})
