// The matter's calendar tab: a firm calendar that could not be read is told,
// while the matter's own due dates still show.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { todayIso } from '../../lib/dates'
import { newUndertaking } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ urApi: { listCalendar: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../lib/profileSession', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }), useProfile: () => ({ session: { profileId: 'p1', isMaster: false } }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('./actions', () => ({ useUrActions: () => ({ open: vi.fn() }) }))
vi.mock('./UrContext', () => ({
  useUr: () => ({ matterId: 'm1', detail: { undertakings: [{ ...newUndertaking('m1'), title: 'Lodge the discharge', due_date: todayIso() }] } }),
}))
import CalendarTab from './CalendarTab'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'

describe('the matter calendar tab', () => {
  it.each<[string, () => Promise<unknown>, string | null]>([
    ['firm calendar read empty', async () => [], null],
    ['firm calendar not read', () => Promise.reject(reason), 'Failed to load calendar'],
  ])('%s', async (_case, answer, failed) => {
    api.urApi.listCalendar.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(CalendarTab)))))
    await vi.waitFor(() => expect(api.urApi.listCalendar).toHaveBeenCalled())
    await vi.waitFor(() => expect(client.isFetching()).toBe(0))
    expect(document.body.textContent).toContain('Lodge the discharge')
    if (failed) await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(failed, { description: reason }))
    else expect(toast.error).not.toHaveBeenCalled()
  })
})
