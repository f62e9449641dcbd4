// The calendars show the court vacation days the settings hold: a failed
// read of the settings is said with its reason over a calendar still drawn,
// and can be tried again. The firm calendar's count tiles are read as a
// solicitor reads figures, with thousands grouped, and claim nothing unread.
import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { todayIso } from '../../lib/dates'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({
  getSettings: vi.fn(), listCalendar: vi.fn(), syncAll: vi.fn(), listDiary: vi.fn(), getDashboardStats: vi.fn(), searchDeadlines: vi.fn(), getCriticalPath: vi.fn(),
}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({
  ddKeys: { settings: ['deadline-diary-settings'] },
  reasonToast: vi.fn(),
  failToast: vi.fn(),
  useDd: () => ({ matterId: 'm1', matter: { title: 'Byrne v Walsh', reference: '2027/0001' }, detail: { deadlines: [] }, viewer: { viewerProfileId: 'p1', viewerIsMaster: true } }),
}))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], createMatter: vi.fn() }) }))
vi.mock('../../components/tool/HubCaseList', () => ({ HubCaseGrid: () => null }))
import CalendarTab from './CalendarTab'
import DeadlineDiaryHub from './DeadlineDiaryHub'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const today = todayIso()
const entry = {
  deadline: { id: 'd1', matter_id: 'm1', title: 'File defence', due_date: today, category: 'court', priority: 'high', status: 'pending', is_critical_path: false },
  event_date: today, event_kind: 'due', matter_id: 'm1', matter_title: 'Byrne v Walsh', matter_reference: '2027/0001',
}
const settings = { court_vacation_days: [{ date: today, label: 'Christmas vacation' }] }

describe('a calendar whose settings could not be read', () => {
  it.each<[string, ComponentType]>([
    ['the matter calendar', CalendarTab],
    ['the firm calendar', DeadlineDiaryHub],
  ])('%s says why it shows no vacation days, and reads again', async (_name, calendar) => {
    bridge.getSettings.mockImplementation(() => Promise.reject(reason))
    bridge.listCalendar.mockResolvedValue([entry])
    bridge.syncAll.mockResolvedValue(undefined)
    bridge.listDiary.mockResolvedValue([])
    bridge.getDashboardStats.mockReturnValue(new Promise(() => {}))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(calendar)))))
    await vi.waitFor(() => expect(page()).toContain('Failed to load settings — court vacation days are not shown'))
    expect(page()).toContain(reason)
    await vi.waitFor(() => expect(page()).toContain('File defence'))
    expect(page()).not.toContain('Christmas vacation')

    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(page()).toContain('Christmas vacation'))
    expect(page()).not.toContain('Failed to load settings')
    expect(page()).toContain('File defence')
  })
})

describe("the firm calendar's count tiles", () => {
  it('group thousands as the rest of the page does', async () => {
    bridge.getSettings.mockImplementation(async () => settings)
    bridge.listCalendar.mockResolvedValue([])
    bridge.syncAll.mockResolvedValue(undefined)
    bridge.listDiary.mockResolvedValue([])
    bridge.getDashboardStats.mockResolvedValue({ diary: { total: 12345, pending: 1200, overdue: 1001, due_today: 7, due_this_week: 0, completed: 0 }, high_risk: 2500 })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(DeadlineDiaryHub)))))
    await vi.waitFor(() => expect(page()).toContain('Total12,345'))
    expect(page()).toContain('Pending1,200')
    expect(page()).toContain('Overdue1,001')
    expect(page()).toContain('High risk2,500')
  })
})

// Before the diary list or the figures are read, or when they were refused,
// the firm calendar claims no count: a 0 would read as nothing due.
describe("the firm calendar's counts unread", () => {
  const never = () => new Promise<never>(() => {})
  const refused = () => Promise.reject(reason)
  const dashes = ['Overdue —', 'Due today —', 'This week —']
  it.each<[string, () => Promise<unknown>, () => Promise<unknown>, string[], string | null]>([
    ['the list being read', never, never, dashes, null],
    ['the list refused', refused, never, dashes, `The diary items could not be read: ${reason}`],
    ['the figures refused', async () => [entry], refused, ['Overdue 0', 'Due today 1', 'This week 1'], `The diary figures could not be read: ${reason}`],
  ])('with %s', async (_case, list, figures, glance, said) => {
    bridge.getSettings.mockImplementation(async () => settings)
    bridge.listCalendar.mockResolvedValue([])
    bridge.syncAll.mockResolvedValue(undefined)
    bridge.listDiary.mockImplementation(list)
    bridge.getDashboardStats.mockImplementation(figures)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(DeadlineDiaryHub)))))
    await vi.waitFor(() => expect(bridge.listDiary).toHaveBeenCalled())
    if (said) await vi.waitFor(() => expect(page()).toContain(said))
    const shown = () => ['Overdue', 'Due today', 'This week'].map((name) => [...document.querySelectorAll('button')].find((b) => b.textContent?.startsWith(`${name} `))?.textContent)
    await vi.waitFor(() => expect(shown()).toEqual(glance))
    if (!said) expect(document.querySelector('[role="alert"]')).toBeNull()
    if (figures === refused) expect(page()).not.toContain('High risk')
  })
})
