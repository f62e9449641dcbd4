import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const toastError = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { error: toastError, success: vi.fn() } }))
import { useAutosave } from './useAutosave'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

// A document as an intake carries it: what the user types, and a stamp the back end sets.
interface Doc {
  notes: string
  updated_at: string
}

type Hook = ReturnType<typeof useAutosave<Doc>>
let hook: Hook
function Probe({ save, source, onError, documentKey, outlivesPage }: { save: (d: Doc) => Promise<Doc | void>; source?: Doc | null; onError?: (e: unknown) => void; documentKey?: string; outlivesPage?: boolean }) {
  hook = useAutosave(save, { delayMs: 800, source, onError, documentKey, outlivesPage })
  return null
}
// The same hook given no delay of its own: the settings pages' pause.
function DefaultDelayProbe({ save }: { save: (d: Doc) => Promise<Doc | void> }) {
  hook = useAutosave(save)
  return null
}

const doc = (notes: string, stamp = 'local'): Doc => ({ notes, updated_at: stamp })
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
  const pending: { sent: Doc; resolve: (d: Doc) => void; reject: (e: unknown) => void }[] = []
  const save = vi.fn((sent: Doc) => new Promise<Doc>((resolve, reject) => pending.push({ sent, resolve, reject })))
  return { save, pending }
}

describe('useAutosave', () => {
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
    expect(hook.value?.updated_at).toBe('stored')
  })

  it('waits 1000 ms after the last edit when the caller names no delay', async () => {
    const { save } = deferredSaves()
    act(() => root.render(<DefaultDelayProbe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('a')
    await act(() => vi.advanceTimersByTimeAsync(999))
    expect(save).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(save).toHaveBeenCalledTimes(1)
  })

  it('opens idle, with no save time, and keeps the time of the last save that went through', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    expect(hook.status).toBe('idle')
    expect(hook.savedAt).toBeNull()
    vi.setSystemTime(new Date(2026, 11, 30, 14, 5))
    typeNotes('a')
    await act(() => vi.advanceTimersByTimeAsync(800))
    await act(async () => pending[0].resolve(doc('a', 'stored')))
    expect(hook.status).toBe('saved')
    const first = hook.savedAt?.getTime()
    expect(first).toBeGreaterThanOrEqual(new Date(2026, 11, 30, 14, 5).getTime())
    // A failed save keeps the time of the one before it; a reload after a save reads saved.
    typeNotes('ab')
    await act(() => vi.advanceTimersByTimeAsync(800))
    await act(async () => pending[1].reject('Database is locked'))
    expect(hook.status).toBe('error')
    expect(hook.savedAt?.getTime()).toBe(first)
    act(() => hook.load(doc('ab', 'reloaded')))
    expect(hook.status).toBe('saved')
  })

  it('never lets an answer overwrite what was typed while the save ran, and sends saves in order', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('first')
    await act(() => vi.advanceTimersByTimeAsync(800))
    typeNotes('first and more')
    await act(async () => pending[0].resolve(doc('first', 'stored-1')))
    expect(hook.value?.notes).toBe('first and more')
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(800))
    expect(pending[1].sent.notes).toBe('first and more')
    await act(async () => pending[1].resolve(doc('first and more', 'stored-2')))
    expect(hook.value?.updated_at).toBe('stored-2')
    expect(hook.status).toBe('saved')
  })

  it('keeps the local copy and shows the error when a save fails; saveNow answers null', async () => {
    const save = vi.fn(() => Promise.reject('Database is locked'))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    let answer: Doc | null = doc('x')
    await act(async () => { answer = await hook.saveNow(doc('typed')) })
    expect(answer).toBeNull()
    expect(hook.value?.notes).toBe('typed')
    expect(hook.status).toBe('error')
    expect(toastError).toHaveBeenCalledWith('Database is locked')
  })

  it('saves a pending edit when the page is left', async () => {
    const save = vi.fn((d: Doc) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    act(() => hook.load(doc('')))
    typeNotes('last words')
    act(() => root.unmount())
    root = createRoot(document.createElement('div'))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(save).toHaveBeenCalledTimes(1)
    expect(save.mock.calls[0][0].notes).toBe('last words')
  })

  it('saves nothing before a copy is loaded, and nothing for an edit that changes nothing', async () => {
    const save = vi.fn((d: Doc) => Promise.resolve(d))
    act(() => root.render(<Probe save={save} />))
    typeNotes('typed before load')
    await act(() => vi.advanceTimersByTimeAsync(2000))
    expect(save).not.toHaveBeenCalled()
    expect(hook.value).toBeNull()
    act(() => hook.load(doc('loaded')))
    await act(() => vi.advanceTimersByTimeAsync(2000))
    expect(save).not.toHaveBeenCalled()
    typeNotes('loaded')
    await act(() => vi.advanceTimersByTimeAsync(2000))
    expect(save).not.toHaveBeenCalled()
    // Nothing was ever saved: the copy is as opened.
    expect(hook.status).toBe('idle')
    typeNotes('edited')
    await act(() => vi.advanceTimersByTimeAsync(799))
    expect(save).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    // The save is told the stored copy the edit was made of.
    expect(save).toHaveBeenCalledWith(doc('edited'), doc('loaded'))
  })

  it('follows the stored copy it is given, but never over typing that is not saved yet', async () => {
    const save = vi.fn(() => new Promise<void>(() => {}))
    act(() => root.render(<Probe save={save} source={doc('stored', 's1')} />))
    expect(hook.value).toEqual(doc('stored', 's1'))
    act(() => root.render(<Probe save={save} source={doc('stored elsewhere', 's2')} />))
    expect(hook.value?.notes).toBe('stored elsewhere')
    typeNotes('mine')
    act(() => root.render(<Probe save={save} source={doc('stored again', 's3')} />))
    expect(hook.value?.notes).toBe('mine')
  })

  it('never takes back the copy its save replaced when a read from before the save answers after it', async () => {
    const save = vi.fn(async (d: Doc) => ({ ...d, updated_at: 's2' }))
    act(() => root.render(<Probe save={save} source={doc('', 's1')} />))
    typeNotes('typed')
    await act(async () => { await hook.saveNow() })
    expect(hook.value).toEqual(doc('typed', 's2'))
    act(() => root.render(<Probe save={save} source={doc('', 's1')} />))
    expect(hook.value).toEqual(doc('typed', 's2'))
    // A copy changed elsewhere after the save is still taken over.
    act(() => root.render(<Probe save={save} source={doc('typed elsewhere', 's3')} />))
    expect(hook.value).toEqual(doc('typed elsewhere', 's3'))
  })

  // A save made as the page goes is told so (the third argument), so it can go in a request that outlives the page.
  it('hands a failure to the caller and saves a pending edit on pagehide as one made while leaving', async () => {
    const failing = vi.fn(async () => { throw 'Database error: disk full' })
    const onError = vi.fn()
    act(() => root.render(<Probe save={failing} onError={onError} />))
    act(() => hook.load(doc('loaded')))
    typeNotes('edited')
    await act(async () => window.dispatchEvent(new Event('pagehide')))
    expect(failing).toHaveBeenCalledWith(doc('edited'), doc('loaded'), true)
    expect(onError).toHaveBeenCalledWith('Database error: disk full')
    expect(toastError).not.toHaveBeenCalled()
    expect(hook.status).toBe('error')
  })

  // An unloading page never sees the travelling save answer, so a leaving
  // save queued behind it would never go: it goes at once, with every edit
  // since the copy last stored, and the answers land as the saves were made.
  it('sends the latest copy at once when the page is left while a save travels', async () => {
    const { save, pending } = deferredSaves()
    act(() => root.render(<Probe save={save} outlivesPage />))
    act(() => hook.load(doc('loaded')))
    typeNotes('first')
    await act(() => vi.advanceTimersByTimeAsync(800))
    typeNotes('first and second')
    await act(async () => window.dispatchEvent(new Event('pagehide')))
    expect(save).toHaveBeenCalledTimes(2)
    expect(save).toHaveBeenLastCalledWith(doc('first and second'), doc('loaded'), true)
    await act(async () => pending[0].resolve(doc('first', 's1')))
    await act(async () => pending[1].resolve(doc('first and second', 's2')))
    expect(hook.value).toEqual(doc('first and second', 's2'))
    expect(hook.status).toBe('saved')
  })

  // Hidden is no sign of going (another tab, another window): the edit takes
  // the save's normal path, which reads the stored copy afresh, rather than
  // one built from the copy this page holds, which may be older than what
  // another window stored.
  it('saves an edit waiting when the page is hidden as a normal save', async () => {
    const { save } = deferredSaves()
    act(() => root.render(<Probe save={save} outlivesPage />))
    act(() => hook.load(doc('loaded')))
    typeNotes('edited')
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
    try {
      await act(async () => document.dispatchEvent(new Event('visibilitychange')))
    } finally {
      delete (document as { visibilityState?: unknown }).visibilityState
    }
    expect(save.mock.calls).toEqual([[doc('edited'), doc('loaded')]])
  })

  it('saves an edit waiting when the page turns to another document through that document\'s save, and shows the next one', async () => {
    const first = deferredSaves()
    const second = deferredSaves()
    act(() => root.render(<Probe save={first.save} documentKey="m1" source={doc('', 'm1-stored')} />))
    typeNotes('typed on the first')
    // The next document's copy is at hand at once (cached).
    act(() => root.render(<Probe save={second.save} documentKey="m2" source={doc('the second as stored', 'm2-stored')} />))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(first.save).toHaveBeenCalledWith(doc('typed on the first', 'm1-stored'), doc('', 'm1-stored'))
    expect(hook.value).toEqual(doc('the second as stored', 'm2-stored'))
    expect(hook.status).toBe('idle')
    // The first document's answer is its own: it does not reach the screen.
    await act(async () => first.pending[0].resolve(doc('typed on the first', 'm1-saved')))
    expect(hook.value).toEqual(doc('the second as stored', 'm2-stored'))
    await act(() => vi.advanceTimersByTimeAsync(2000))
    expect(second.save).not.toHaveBeenCalled()
    typeNotes('typed on the second')
    await act(() => vi.advanceTimersByTimeAsync(800))
    expect(second.save).toHaveBeenCalledWith(doc('typed on the second', 'm2-stored'), doc('the second as stored', 'm2-stored'))
    expect(first.save).toHaveBeenCalledTimes(1)
  })

  // The save of the edit sent on the turn fails, before or after the page turns back.
  it.each([
    { fails: 'while the next document is shown', failsBeforeBack: true, shownBack: 'error' },
    { fails: 'after the page turned back', failsBeforeBack: false, shownBack: 'saving' },
  ])('keeps what was typed on a document whose save fails $fails, and sends it again through its own save only', async ({ failsBeforeBack, shownBack }) => {
    const first = deferredSaves()
    const second = deferredSaves()
    const onError = vi.fn()
    const showFirst = () => root.render(<Probe save={first.save} onError={onError} documentKey="m1" source={doc('', 'm1-stored')} />)
    act(showFirst)
    typeNotes('typed on the first')
    act(() => root.render(<Probe save={second.save} onError={onError} documentKey="m2" source={doc('the second as stored', 'm2-stored')} />))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(first.save).toHaveBeenCalledTimes(1)
    if (failsBeforeBack) await act(async () => first.pending[0].reject('Database is locked'))
    expect(hook.value).toEqual(doc('the second as stored', 'm2-stored'))
    // Back on the first, its stored copy at hand: what was typed is shown, still unsaved.
    act(showFirst)
    expect(hook.value).toEqual(doc('typed on the first', 'm1-stored'))
    expect(hook.status).toBe(shownBack)
    if (!failsBeforeBack) await act(async () => first.pending[0].reject('Database is locked'))
    expect(onError).toHaveBeenCalledWith('Database is locked')
    expect(hook.status).toBe('error')
    expect(hook.value).toEqual(doc('typed on the first', 'm1-stored'))
    typeNotes('typed on the first, again')
    await act(() => vi.advanceTimersByTimeAsync(800))
    expect(first.save).toHaveBeenCalledTimes(2)
    expect(first.save).toHaveBeenLastCalledWith(doc('typed on the first, again', 'm1-stored'), doc('', 'm1-stored'))
    await act(async () => first.pending[1].resolve(doc('typed on the first, again', 'm1-saved')))
    expect(hook.status).toBe('saved')
    expect(second.save).not.toHaveBeenCalled()
  })
})
