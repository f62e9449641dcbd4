import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ tdrApi: { listScenarios: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./kit', async () => ({ tdrKit: { fail: (await import('../../lib/failToast')).reasonToast } }))
import { ScenariosTab } from './ScenariosTab'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const props = { matterId: 'm1', detail: { defects: [] } } as unknown as TabProps

describe('ScenariosTab saved scenarios', () => {
  // The saved scenarios show as they are: their labels, none, or (for a read
  // that failed) the back end's reason in a toast and no claim of none.
  it.each([
    ['scenarios', async () => [{ id: 's1', label: 'Indemnity, 6 weeks' }], 'Indemnity, 6 weeks', null],
    ['none', async () => [], 'No saved scenarios yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as they are', async (_name, answer, shown, reason) => {
    api.tdrApi.listScenarios.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ScenariosTab, props))))
    await vi.waitFor(() => expect(api.tdrApi.listScenarios).toHaveBeenCalledWith('m1'))
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
      expect(card()).toContain('Saved scenarios')
      expect(card()).not.toContain('No saved scenarios yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
