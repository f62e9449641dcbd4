import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const toastError = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { error: toastError, success: vi.fn() } }))
import type { IntakeDetail } from '../../../api/intake'
import { useIntakeAutosave } from './useIntakeAutosave'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

type Hook = ReturnType<typeof useIntakeAutosave>
let hook: Hook
function Probe({ save }: { save: (d: IntakeDetail) => Promise<IntakeDetail> }) {
  hook = useIntakeAutosave(save, 800)
  return null
}

const doc = (notes: string, stamp = 'local') => ({ notes, updated_at: stamp }) as unknown as IntakeDetail
const typeNotes = (notes: string) => act(() => hook.edit((d) => ({ ...d, notes })))

let root: Root
beforeEach(() => {
  vi.useFakeTimers()
  toastError.mockReset()
  root = createRoot(document.createElement('div'))
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

function deferredSaves() {
  const pending: { sent: IntakeDetail; resolve: (d: IntakeDetail) => void; reject: (e: unknown) => void }[] = []
  const save = vi.fn((sent: IntakeDetail) => new Promise<IntakeDetail>((resolve, reject) => pending.push({ sent, resolve, reject })))
  return { save, pending }
}

describe('useIntakeAutosave', () => {
  it('saves once, 800 ms after the last edit, and takes the stored answer', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('a')
    await act(() => vi.advanceTimersByTimeAsync(500))
    typeNotes('ab')
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(799))
    expect(save).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(save).toHaveBeenCalledTimes(1)
    expect(pending[0].sent.notes).toBe('ab')
    expect(hook.status).toBe('saving')
    await act(async () => pending[0].resolve(doc('ab', 'stored')))
    expect(hook.status).toBe('saved')
    expect(hook.detail?.updated_at).toBe('stored')
  })

  it('never lets an answer overwrite what was typed while the save ran, and sends saves in order', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('first')
    await act(() => vi.advanceTimersByTimeAsync(800))
    typeNotes('first and more')
    await act(async () => pending[0].resolve(doc('first', 'stored-1')))
    expect(hook.detail?.notes).toBe('first and more')
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(800))
    expect(pending[1].sent.notes).toBe('first and more')
    await act(async () => pending[1].resolve(doc('first and more', 'stored-2')))
    expect(hook.detail?.updated_at).toBe('stored-2')
    expect(hook.status).toBe('saved')
  })

  it('keeps the local copy and shows the error when a save fails; saveNow answers null', async () => {
    const save = vi.fn(() => Promise.reject('Database is locked'))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    let answer: IntakeDetail | null = doc('x')
    await act(async () => { answer = await hook.saveNow(doc('typed')) })
    expect(answer).toBeNull()
    expect(hook.detail?.notes).toBe('typed')
    expect(hook.status).toBe('error')
    expect(toastError).toHaveBeenCalledWith('Database is locked')
  })

  it('saves a pending edit when the page is left', async () => {
    const save = vi.fn((d: IntakeDetail) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('last words')
    act(() => root.unmount())
    root = createRoot(document.createElement('div'))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(save).toHaveBeenCalledTimes(1)
    expect(save.mock.calls[0][0].notes).toBe('last words')
  })
})
