// A chase logged by default is dated the user's day: just after midnight in
// Irish summer time the UTC day is still the day before, and the history would
// show a chase sent at half past midnight as sent yesterday.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const ur = vi.hoisted(() => ({ listChaseLog: vi.fn(), logChase: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./api', () => ({ urApi: ur }))
vi.mock('./UrContext', () => ({
  urKeys: { chase: (m: string) => ['ur', 'chase', m] },
  useUr: () => ({ matterId: 'm1', detail: { undertakings: [] } }),
}))
import ChaseTab from './ChaseTab'

const { screen } = screenEachTest()
let zone: string | undefined

beforeEach(() => {
  zone = process.env.TZ
  process.env.TZ = 'Europe/Dublin'
  // Only the date is stopped, so that the screen's own waits still run.
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date('2026-07-01T23:30:00Z'))
})
afterEach(() => {
  vi.useRealTimers()
  if (zone === undefined) delete process.env.TZ
  else process.env.TZ = zone
})

describe('the chase form at half past midnight in Dublin', () => {
  it('dates a chase by the user\'s day', async () => {
    ur.listChaseLog.mockResolvedValue([])
    ur.logChase.mockResolvedValue({})
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ChaseTab))))
    expect(document.querySelector<HTMLInputElement>('#ur-chase-date')?.value).toBe('02/07/2026')
    await act(async () => buttonNamed('Log chase').click())
    await vi.waitFor(() => expect(ur.logChase).toHaveBeenCalledTimes(1))
    expect(ur.logChase.mock.calls[0][0]).toMatchObject({ matterId: 'm1', chaseType: 'chase', sentAt: '2026-07-02' })
  })
})
