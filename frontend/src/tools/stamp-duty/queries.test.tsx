// The workspace's document: loaded from the cache, saved 600 ms after the
// last edit, each answer written back into the cache, and an edit made while
// a save runs never dropped, though the answer lands in the cache the
// autosave follows.
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const api = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn() }))
vi.mock('./api', () => api)
vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }))
import type { StampDutyDetail } from './api'
import { stampDutyKeys, useStampDutyDocument } from './queries'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

type Doc = ReturnType<typeof useStampDutyDocument>
let hook: Doc
function Probe() {
  hook = useStampDutyDocument('m1')
  return null
}

const doc = (notes: string, stamp = 'stored') => ({ matter_id: 'm1', meta: { notes }, updated_at: stamp }) as unknown as StampDutyDetail
const notes = (d: StampDutyDetail | null | undefined) => d?.meta.notes
const type = (text: string) => act(() => hook.edit((d) => ({ ...d, meta: { ...d.meta, notes: text } })))

let root: Root
let client: QueryClient
const pending: { sent: StampDutyDetail; resolve: (d: StampDutyDetail) => void }[] = []

beforeEach(async () => {
  vi.useFakeTimers()
  pending.length = 0
  api.getDetail.mockReset().mockResolvedValue(doc('', 'first'))
  api.saveDetail.mockReset().mockImplementation((sent: StampDutyDetail) => new Promise((resolve) => pending.push({ sent, resolve })))
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  root = createRoot(document.createElement('div'))
  act(() => root.render(<QueryClientProvider client={client}><Probe /></QueryClientProvider>))
  await act(() => vi.advanceTimersByTimeAsync(0))
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('useStampDutyDocument', () => {
  it('saves 600 ms after the last edit and writes the answer into the cache', async () => {
    expect(hook.value?.updated_at).toBe('first')
    type('a')
    await act(() => vi.advanceTimersByTimeAsync(599))
    expect(api.saveDetail).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(notes(pending[0].sent)).toBe('a')
    await act(async () => pending[0].resolve(doc('a', 'saved-1')))
    expect(hook.value?.updated_at).toBe('saved-1')
    expect(hook.status).toBe('saved')
    expect(hook.savedAt).not.toBeNull()
    expect(client.getQueryData<StampDutyDetail>(stampDutyKeys.detail('m1'))?.updated_at).toBe('saved-1')
  })

  it('keeps an edit made while the save ran, though the older answer reaches the cache, and saves it next', async () => {
    type('first')
    await act(() => vi.advanceTimersByTimeAsync(600))
    type('first and last')
    await act(async () => pending[0].resolve(doc('first', 'saved-1')))
    expect(notes(client.getQueryData<StampDutyDetail>(stampDutyKeys.detail('m1')))).toBe('first')
    expect(notes(hook.value)).toBe('first and last')
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(notes(pending[1].sent)).toBe('first and last')
    await act(async () => pending[1].resolve(doc('first and last', 'saved-2')))
    expect(hook.value?.updated_at).toBe('saved-2')
  })

  it('saves a waiting edit when the workspace closes', async () => {
    type('last words')
    act(() => root.unmount())
    root = createRoot(document.createElement('div'))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(api.saveDetail).toHaveBeenCalledTimes(1)
    expect(notes(pending[0].sent)).toBe('last words')
  })
})
