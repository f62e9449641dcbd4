import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { listChaseLog: vi.fn(), listVersions: vi.fn(async () => []), saveVersion: vi.fn(), restoreVersion: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./RotContext', () => ({ useRot: () => ({ matterId: 'm1', refreshDetail: vi.fn() }) }))
import HistoryTab from './HistoryTab'

const { screen } = screenEachTest()
const entry = { id: 'c1', matter_id: 'm1', chase_type: 'email', notes: 'Item: r1', sent_to: 'Byrne & Co', sent_at: '2026-03-05T10:00:00Z', created_at: '2026-03-05T10:00:00Z' }

describe('HistoryTab chase log', () => {
  // A failed read is said in the tool's own words alone.
  it('shows each answer as it is', async () => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.rotApi.listChaseLog, screen: createElement(HistoryTab), rows: [entry], row: 'To: Byrne & Co',
      empty: 'No chase entries yet.', toastError: toast.error, said: ['Failed to load chase log'], reason: 'Database error: disk I/O error' })
  })
})

describe('HistoryTab snapshot label', () => {
  // A label of blanks is no label: nothing is sent; a label is sent trimmed.
  it.each([
    ['   ', null, 'Version label is required'],
    ['  Before supplemental requisitions ', 'Before supplemental requisitions', 'Version snapshot saved'],
  ])('label %j', async (typed, sent, said) => {
    api.rotApi.listChaseLog.mockResolvedValue([])
    api.rotApi.saveVersion.mockResolvedValue({})
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(HistoryTab)))))
    const field = await vi.waitFor(() => {
      const box = document.querySelector<HTMLInputElement>('input[placeholder="e.g. Before supplemental requisitions"]')
      expect(box).not.toBeNull()
      return box!
    })
    await enterValue(field, typed)
    await act(async () => buttonNamed('Save version').click())
    await vi.waitFor(() => expect(sent ? toast.success : toast.error).toHaveBeenCalledWith(said))
    if (sent) expect(api.rotApi.saveVersion).toHaveBeenCalledWith('m1', sent)
    else expect(api.rotApi.saveVersion).not.toHaveBeenCalled()
  })
})
