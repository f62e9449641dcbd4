import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const toastError = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { error: toastError, success: vi.fn() } }))
import type { CsCalculationResult, CsDetail } from './api'
import { newDocument } from './csRules'
import { useCsWorkspace } from './useCsWorkspace'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

type Hook = ReturnType<typeof useCsWorkspace>
let hook: Hook
function Probe(props: { save: (d: CsDetail) => Promise<CsDetail>; calculate: (d: CsDetail) => Promise<CsCalculationResult> }) {
  hook = useCsWorkspace({ ...props, saveDelayMs: 600, recalcDelayMs: 250 })
  return null
}

const doc = (price: number, stamp = 'local'): CsDetail => ({ ...newDocument('m1', new Date('2026-05-01T00:00:00Z')), purchase: { price, deposit_paid: 0 }, updated_at: stamp })
const typePrice = (price: number) => act(() => hook.edit((d) => ({ ...d, purchase: { ...d.purchase, price } })))

function deferred<A, R>() {
  const pending: { sent: A; resolve: (r: R) => void; reject: (e: unknown) => void }[] = []
  const fn = vi.fn((sent: A) => new Promise<R>((resolve, reject) => pending.push({ sent, resolve, reject })))
  return { fn, pending }
}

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

describe('useCsWorkspace', () => {
  it('saves 600 ms after the last edit and recalculates 250 ms after the figures change', async () => {
    const saves = deferred<CsDetail, CsDetail>()
    const calcs = deferred<CsDetail, CsCalculationResult>()
    act(() => root.render(<Probe save={saves.fn} calculate={calcs.fn} />))
    act(() => hook.load(doc(0)))
    await act(() => vi.advanceTimersByTimeAsync(250))
    calcs.pending.splice(0)  // the first load's calculation
    typePrice(1)
    typePrice(12)
    expect(hook.status).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(250))
    expect(calcs.pending.at(-1)?.sent.purchase.price).toBe(12)
    await act(async () => calcs.pending.at(-1)!.resolve({ detail: { ...doc(12), statement: { balance_due: 12 } as never }, warnings: [] }))
    expect(hook.detail?.statement?.balance_due).toBe(12)
    expect(hook.detail?.updated_at).toBe('local')
    await act(() => vi.advanceTimersByTimeAsync(349))
    expect(saves.fn).not.toHaveBeenCalled()
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(saves.pending[0].sent.purchase.price).toBe(12)
    await act(async () => saves.pending[0].resolve(doc(12, 'stored')))
    expect(hook.status).toBe('saved')
    expect(hook.detail?.updated_at).toBe('stored')
  })

  it('never lets a save or calculation answer overwrite newer typing', async () => {
    const saves = deferred<CsDetail, CsDetail>()
    const calcs = deferred<CsDetail, CsCalculationResult>()
    act(() => root.render(<Probe save={saves.fn} calculate={calcs.fn} />))
    act(() => hook.load(doc(0)))
    typePrice(100)
    await act(() => vi.advanceTimersByTimeAsync(600))
    typePrice(200)
    await act(async () => saves.pending[0].resolve(doc(100, 'stored-1')))
    await act(async () => calcs.pending[0]?.resolve({ detail: doc(100, 'calc'), warnings: [] }))
    expect(hook.detail?.purchase.price).toBe(200)
    expect(hook.status).toBe('pending')
    // A reload arriving while an edit waits does not wipe it either.
    act(() => hook.load(doc(5, 'from-cache')))
    expect(hook.detail?.purchase.price).toBe(200)
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(saves.pending[1].sent.purchase.price).toBe(200)
  })

  it('saves the last edit at once when the workspace is left', async () => {
    const saves = deferred<CsDetail, CsDetail>()
    const calcs = deferred<CsDetail, CsCalculationResult>()
    act(() => root.render(<Probe save={saves.fn} calculate={calcs.fn} />))
    act(() => hook.load(doc(0)))
    typePrice(350000)
    await act(() => vi.advanceTimersByTimeAsync(100))
    act(() => root.render(<></>))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(saves.fn).toHaveBeenCalledTimes(1)
    expect(saves.pending[0].sent.purchase.price).toBe(350000)
  })

  it('keeps the working copy and reports a failed save', async () => {
    const save = vi.fn(() => Promise.reject('Validation error: Amount too large to hold: statement.balance_due'))
    const calcs = deferred<CsDetail, CsCalculationResult>()
    act(() => root.render(<Probe save={save} calculate={calcs.fn} />))
    act(() => hook.load(doc(0)))
    typePrice(7)
    await act(() => vi.advanceTimersByTimeAsync(600))
    expect(hook.status).toBe('error')
    expect(hook.detail?.purchase.price).toBe(7)
    expect(toastError).toHaveBeenCalledWith('Validation error: Amount too large to hold: statement.balance_due')
  })
})
