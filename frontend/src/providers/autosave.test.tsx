import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

vi.mock('../api/settings', () => ({ getSettings: vi.fn(), getBranding: vi.fn(), saveSettings: vi.fn(), saveBranding: vi.fn() }))
import { useAutosave } from './SettingsProvider'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

function Probe({ data, enabled, onSave, onError }: { data: string; enabled: boolean; onSave: (d: string) => Promise<unknown>; onError: (e: unknown) => void }) {
  useAutosave({ data, onSave, enabled, delay: 500, onError })
  return null
}

let root: Root
let host: HTMLDivElement
beforeEach(() => {
  vi.useFakeTimers()
  host = document.createElement('div')
  root = createRoot(host)
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

const render = (props: Parameters<typeof Probe>[0]) => act(() => root.render(<Probe {...props} />))

describe('useAutosave', () => {
  it('saves nothing before the first load, then only real edits after the delay', async () => {
    const onSave = vi.fn(async () => {})
    const onError = vi.fn()
    render({ data: 'defaults', enabled: false, onSave, onError })
    render({ data: 'typed before load', enabled: false, onSave, onError })
    await act(async () => vi.advanceTimersByTime(2000))
    expect(onSave).not.toHaveBeenCalled()
    render({ data: 'loaded', enabled: true, onSave, onError })
    await act(async () => vi.advanceTimersByTime(2000))
    expect(onSave).not.toHaveBeenCalled()
    render({ data: 'edited', enabled: true, onSave, onError })
    await act(async () => vi.advanceTimersByTime(499))
    expect(onSave).not.toHaveBeenCalled()
    await act(async () => vi.advanceTimersByTime(1))
    expect(onSave).toHaveBeenCalledWith('edited')
  })

  it('reports a failed save instead of dropping it silently', async () => {
    const onSave = vi.fn(async () => { throw 'Database error: disk full' })
    const onError = vi.fn()
    render({ data: 'loaded', enabled: true, onSave, onError })
    render({ data: 'edited', enabled: true, onSave, onError })
    await act(async () => vi.advanceTimersByTime(600))
    expect(onError).toHaveBeenCalledWith('Database error: disk full')
  })

  it('flushes a pending edit when the page is left or unmounted', async () => {
    const onSave = vi.fn(async () => {})
    const onError = vi.fn()
    render({ data: 'loaded', enabled: true, onSave, onError })
    render({ data: 'edit one', enabled: true, onSave, onError })
    await act(async () => window.dispatchEvent(new Event('pagehide')))
    expect(onSave).toHaveBeenLastCalledWith('edit one')
    render({ data: 'edit two', enabled: true, onSave, onError })
    act(() => root.unmount())
    root = createRoot(host)
    expect(onSave).toHaveBeenLastCalledWith('edit two')
    expect(onSave).toHaveBeenCalledTimes(2)
  })
})
