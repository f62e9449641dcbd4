import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { listChaseLog: vi.fn(), listVersions: vi.fn(async () => []), saveVersion: vi.fn(), restoreVersion: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./RotContext', () => ({ useRot: () => ({ matterId: 'm1', refreshDetail: vi.fn() }) }))
import HistoryTab from './HistoryTab'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const entry = { id: 'c1', matter_id: 'm1', chase_type: 'email', notes: 'Item: r1', sent_to: 'Byrne & Co', sent_at: '2026-03-05T10:00:00Z', created_at: '2026-03-05T10:00:00Z' }

describe('HistoryTab chase log', () => {
  // What the log's answer shows: its entries, the empty card, or (for a read
  // that failed) the tool's own words in a toast and no claim of an empty log.
  it.each([
    ['entries', async () => [entry], 'To: Byrne & Co', false],
    ['no entries', async () => [], 'No chase entries yet.', false],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, true],
  ])('shows %s as they are', async (_name, answer, shown, failed) => {
    api.rotApi.listChaseLog.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(HistoryTab))))
    expect(api.rotApi.listChaseLog).toHaveBeenCalledWith('m1')
    await vi.waitFor(() => expect(card()).toContain('No saved versions yet.'))
    if (failed) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load chase log'))
      expect(card()).not.toContain('Loading chase log…')
      expect(card()).not.toContain('No chase entries yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
