import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ urApi: { listChaseLog: vi.fn(), logChase: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./UrContext', () => ({
  urKeys: { chase: (matterId: string) => ['undertakings-register-chase', matterId] },
  useUr: () => ({ matterId: 'm1', detail: null }),
}))
import ChaseTab from './ChaseTab'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const entry = { id: 'c1', matter_id: 'm1', undertaking_id: null, chase_type: 'chase', notes: 'Rang again', sent_to: 'Byrne & Co', sent_at: '2026-03-05', created_at: '2026-03-05T10:00:00Z' }

describe('ChaseTab history', () => {
  // What the log's answer shows: its entries, the empty card, or (for a read
  // that failed) the back end's reason in a toast and no claim of an empty log.
  it.each([
    ['entries', async () => [entry], 'To Byrne & Co', null],
    ['no entries', async () => [], 'No chase entries yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as they are', async (_name, answer, shown, reason) => {
    api.urApi.listChaseLog.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ChaseTab))))
    expect(api.urApi.listChaseLog).toHaveBeenCalledWith('m1')
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load chase log', { description: reason }))
      expect(card()).toContain('Chase history')
      expect(card()).not.toContain('No chase entries yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
