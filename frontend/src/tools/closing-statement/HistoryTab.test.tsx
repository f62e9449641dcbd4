import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listVersions: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import { HistoryTab } from './CsOutputTabs'
import type { CsTabProps } from './CsParts'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const props = { matterId: 'm1', flush: async () => {}, replaceDocument: () => {} } as unknown as CsTabProps

describe('the closing statement History tab', () => {
  // The versions show as they are: their labels, none, or (for a read that
  // failed) the back end's reason in a toast and no claim of none.
  it.each([
    ['a version', async () => [{ id: 'v1', label: 'Before completion', created_at: '2026-03-05T10:00:00Z' }], 'Before completion', null],
    ['none', async () => [], 'No saved versions yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as they are', async (_name, answer, shown, reason) => {
    api.listVersions.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(HistoryTab, props))))
    await vi.waitFor(() => expect(api.listVersions).toHaveBeenCalledWith('m1'))
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
      expect(card()).toContain('Version history')
      expect(card()).not.toContain('No saved versions yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
