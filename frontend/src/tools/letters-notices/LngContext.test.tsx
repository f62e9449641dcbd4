import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const api = vi.hoisted(() => ({ lettersApi: { getDetail: vi.fn(), saveDetail: vi.fn() } }))
vi.mock('./api', () => api)
import { LngProvider, useLng, type LngContextValue } from './LngContext'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const stored = { schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', notes: null, last_generated_at: null, catalog_version: '2026.1' }, recent_letters: [], suggestions: [], created_at: '2026-03-01T09:00:00Z', updated_at: '2026-03-01T09:00:00Z' }

let root: Root
let host: HTMLDivElement
let seen: LngContextValue
function Probe() {
  seen = useLng()
  return null
}
beforeEach(() => {
  vi.useFakeTimers()
  host = document.createElement('div')
  root = createRoot(host)
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('LngProvider', () => {
  it('saves the loaded detail once, 1500 ms later, and not again for the answer', async () => {
    api.lettersApi.getDetail.mockResolvedValue({ ...stored, suggestions: undefined })
    api.lettersApi.saveDetail.mockImplementation(async (d: typeof stored) => ({ ...d, updated_at: '2026-03-01T09:00:02Z' }))
    await act(async () => root.render(<LngProvider matterId="m1"><Probe /></LngProvider>))
    expect(seen.detail?.suggestions).toEqual([])
    await act(async () => vi.advanceTimersByTime(1499))
    expect(api.lettersApi.saveDetail).not.toHaveBeenCalled()
    await act(async () => vi.advanceTimersByTime(1))
    expect(api.lettersApi.saveDetail).toHaveBeenCalledTimes(1)
    expect(api.lettersApi.saveDetail).toHaveBeenCalledWith({ ...stored })
    expect(seen.saveStatus).toBe('saved')
    expect(seen.detail?.updated_at).toBe('2026-03-01T09:00:02Z')
    await act(async () => vi.advanceTimersByTime(10_000))
    expect(api.lettersApi.saveDetail).toHaveBeenCalledTimes(1)
  })

  it('reports a failed load and a failed save', async () => {
    api.lettersApi.getDetail.mockRejectedValueOnce('Not found: m1')
    await act(async () => root.render(<LngProvider matterId="m1"><Probe /></LngProvider>))
    expect(seen.error).toBe('Failed to load')
    expect(seen.loading).toBe(false)
    api.lettersApi.getDetail.mockResolvedValue(stored)
    api.lettersApi.saveDetail.mockRejectedValue('Database lock poisoned')
    await act(async () => seen.refresh())
    await act(async () => vi.advanceTimersByTime(1500))
    expect(seen.saveStatus).toBe('error')
    expect(seen.detail).toEqual(stored)
  })

  it('is required around its readers', () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(() => act(() => root.render(<Probe />))).toThrow('useLng must be used within LngProvider')
    spy.mockRestore()
  })
})
