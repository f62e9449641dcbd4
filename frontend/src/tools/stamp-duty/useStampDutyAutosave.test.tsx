import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { StampDutyDetail } from './api'
import { useStampDutyAutosave, type StampDutyAutosave } from './useStampDutyAutosave'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let hook: StampDutyAutosave
function Probe({ save, onSaved }: { save: (d: StampDutyDetail) => Promise<StampDutyDetail>; onSaved?: (d: StampDutyDetail) => void }) {
  hook = useStampDutyAutosave(save, onSaved, 600)
  return null
}

const doc = (notes: string, stamp = 'local') => ({ matter_id: 'm1', meta: { notes }, updated_at: stamp }) as unknown as StampDutyDetail
const notesOf = (d: StampDutyDetail | null) => d?.meta.notes
const type = (notes: string) => act(() => hook.edit((d) => ({ ...d, meta: { ...d.meta, notes } })))

function deferredSaves() {
  const pending: { sent: StampDutyDetail; resolve: (d: StampDutyDetail) => void; reject: (e: unknown) => void }[] = []
  const save = vi.fn((sent: StampDutyDetail) => new Promise<StampDutyDetail>((resolve, reject) => pending.push({ sent, resolve, reject })))
  return { save, pending }
}

let root: Root
beforeEach(() => {
  vi.useFakeTimers()
  root = createRoot(document.createElement('div'))
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('useStampDutyAutosave', () => {
  it('saves the latest copy 600 ms after the last edit and takes the stored answer', async () => {
    const { save, pending } = deferredSaves()
    const onSaved = vi.fn()
    act(() => root.render(<Probe save={save} onSaved={onSaved} />))
    act(() => hook.adopt(doc('')))
    expect(hook.status).toBe('idle')
    type('a')
    await act(() => vi.advanceTimersByTimeAsync(400))
    type('ab')
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(599))
    expect(save).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(save).toHaveBeenCalledTimes(1)
    expect(notesOf(pending[0].sent)).toBe('ab')
    expect(hook.status).toBe('saving')
    await act(async () => pending[0].resolve(doc('ab', 'stored')))
    expect(hook.status).toBe('saved')
    expect(hook.savedAt).not.toBeNull()
    expect(hook.detail?.updated_at).toBe('stored')
    expect(onSaved).toHaveBeenCalledWith(doc('ab', 'stored'))
  })

  it('never drops an edit made while a save runs, nor lets a stored copy overwrite it', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} />))
    act(() => hook.adopt(doc('')))
    type('first')
    await act(() => vi.advanceTimersByTimeAsync(600))
    type('first and last')
    await act(async () => pending[0].resolve(doc('first', 'stored-1')))
    expect(notesOf(hook.detail)).toBe('first and last')
    expect(hook.status).toBe('pending')
    // The cache brings the older stored copy back (the save's answer, a refetch): it is not taken.
    act(() => hook.adopt(doc('first', 'stored-1')))
    expect(notesOf(hook.detail)).toBe('first and last')
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(save).toHaveBeenCalledTimes(2)
    expect(notesOf(pending[1].sent)).toBe('first and last')
    await act(async () => pending[1].resolve(doc('first and last', 'stored-2')))
    expect(hook.detail?.updated_at).toBe('stored-2')
    expect(hook.status).toBe('saved')
    act(() => hook.adopt(doc('from elsewhere', 'stored-3')))
    expect(notesOf(hook.detail)).toBe('from elsewhere')
  })

  it('keeps the copy when a save fails and saves it again after the next edit', async () => {
    const save = vi.fn().mockRejectedValueOnce('Database is locked').mockImplementation((d: StampDutyDetail) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.adopt(doc('')))
    type('typed')
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(hook.status).toBe('error')
    expect(notesOf(hook.detail)).toBe('typed')
    act(() => hook.adopt(doc('stale', 'stored')))
    expect(notesOf(hook.detail)).toBe('typed')
    type('typed more')
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(save).toHaveBeenCalledTimes(2)
    expect(notesOf(save.mock.calls[1][0])).toBe('typed more')
    expect(hook.status).toBe('saved')
  })

  it('a calculation result put into the copy schedules no save', async () => {
    const save = vi.fn((d: StampDutyDetail) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.adopt(doc('')))
    act(() => hook.patch((d) => ({ ...d, updated_at: 'with result' })))
    await act(() => vi.advanceTimersByTimeAsync(2000))
    expect(save).not.toHaveBeenCalled()
    expect(hook.detail?.updated_at).toBe('with result')
    expect(hook.status).toBe('idle')
  })

  it('saves a waiting edit when the workspace is closed', async () => {
    const save = vi.fn((d: StampDutyDetail) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.adopt(doc('')))
    type('last words')
    act(() => root.unmount())
    root = createRoot(document.createElement('div'))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(save).toHaveBeenCalledTimes(1)
    expect(notesOf(save.mock.calls[0][0])).toBe('last words')
  })
})
