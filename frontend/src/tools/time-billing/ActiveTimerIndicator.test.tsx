// The running-timer chip in the app frame: it shows the signed-in profile's
// running timer, and once a re-read of the timer fails it shows nothing
// rather than a clock that may have been stopped elsewhere; a timer that
// appears later counts from its own start, not from when the chip was drawn.
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const api = vi.hoisted(() => ({ trbApi: { getActiveTimer: vi.fn() } }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', displayName: 'Niamh', isMaster: false }) }))
import ActiveTimerIndicator from './ActiveTimerIndicator'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
const chip = () => host.querySelector('[data-testid="trb-timer-badge"]')

beforeEach(() => {
  vi.useFakeTimers()
  host = document.createElement('div')
  root = createRoot(host)
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('ActiveTimerIndicator', () => {
  it('shows the running timer and hides it once a re-read fails', async () => {
    const started = new Date(Date.now() - 65_000).toISOString()
    api.trbApi.getActiveTimer.mockReset().mockResolvedValueOnce({ matter_id: 'm1', started_at: started }).mockRejectedValue('Database lock poisoned')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    act(() => root.render(<QueryClientProvider client={client}><MemoryRouter><ActiveTimerIndicator /></MemoryRouter></QueryClientProvider>))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(chip()?.textContent).toContain('1:05')
    expect(chip()?.querySelector('a')?.getAttribute('href')).toBe('/matters/m1/timer?tool=time-billing')
    expect(api.trbApi.getActiveTimer).toHaveBeenCalledWith('p1')

    await act(() => vi.advanceTimersByTimeAsync(30_000))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(api.trbApi.getActiveTimer).toHaveBeenCalledTimes(2)
    expect(chip()).toBeNull()
  })

  it('counts from the moment a timer started after the chip was first drawn', async () => {
    api.trbApi.getActiveTimer.mockReset().mockResolvedValueOnce(null)
      .mockImplementation(async () => ({ matter_id: 'm1', started_at: new Date(Date.now() - 65_000).toISOString() }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    act(() => root.render(<QueryClientProvider client={client}><MemoryRouter><ActiveTimerIndicator /></MemoryRouter></QueryClientProvider>))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(chip()).toBeNull()
    // The re-read's answer is drawn a moment after it arrives, well within the second.
    await act(() => vi.advanceTimersByTimeAsync(30_010))
    expect(chip()?.textContent).toContain('1:05')
  })
})
