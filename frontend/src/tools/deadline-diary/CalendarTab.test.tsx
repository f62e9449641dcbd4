// The matter's calendar asks the diary for this matter's entries of the month
// shown; when the diary has none for it (a viewer the firm's restriction
// leaves out, say), the matter's own dated deadlines are drawn instead, so
// the calendar never looks empty beside a list of deadlines, and the firm's
// court vacation days are drawn either way.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { todayIso } from '../../lib/dates'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), listCalendar: vi.fn() }))
const deadline = (id: string, title: string, due_date: string | null) =>
  ({ id, matter_id: 'm1', title, due_date, category: 'stamp_duty', priority: 'normal', status: 'pending', risk_level: 'low', is_critical_path: false })
const today = todayIso()
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({
  ddKeys: { settings: ['deadline-diary-settings'] },
  useDd: () => ({
    matterId: 'm1', matter: { title: 'Byrne v Walsh', reference: '2027/0001' }, viewer: { viewerProfileId: 'p1', viewerIsMaster: false },
    detail: { deadlines: [deadline('d1', 'Lodge stamp duty return', today), deadline('d2', '', today), deadline('d3', 'Chase title deeds', null)] },
  }),
}))
import CalendarTab from './CalendarTab'

const { screen } = screenEachTest()
const agenda = () => document.querySelector('[data-testid="dd-agenda"]')?.textContent ?? ''

describe('the matter calendar with no entries from the diary', () => {
  it("draws the matter's dated deadlines and the court vacation days", async () => {
    bridge.listCalendar.mockResolvedValue([])
    bridge.getSettings.mockResolvedValue({ court_vacation_days: [{ date: today, label: 'Christmas vacation' }] })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(CalendarTab)))))
    await vi.waitFor(() => expect(agenda()).toContain('Christmas vacation'))
    expect(agenda()).toContain('Lodge stamp duty return')
    expect(agenda()).toContain('Untitled')
    expect(agenda()).toContain('Byrne v Walsh · 2027/0001 · stamp duty')
    expect(agenda()).toContain('Court vacation')
    expect(agenda()).not.toContain('Chase title deeds')
    const [y, m] = today.split('-').map(Number)
    const last = new Date(Date.UTC(y, m, 0)).toISOString().slice(0, 10)
    const filter = { start_date: `${today.slice(0, 7)}-01`, end_date: last, status: null, include_reminders: true, matter_id: 'm1' }
    expect(bridge.listCalendar).toHaveBeenCalledWith(filter, { viewerProfileId: 'p1', viewerIsMaster: false })
    // Cached under the viewer and the filter it was read with.
    expect(client.getQueryCache().findAll({ queryKey: ['deadline-diary-calendar'] }).map((q) => q.queryKey)).toEqual([['deadline-diary-calendar', 'p1', false, filter]])
  })
})
