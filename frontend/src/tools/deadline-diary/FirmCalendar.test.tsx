// The firm calendar asks nothing until the opening sync has run, keeps court
// vacation days to the weeks it draws and out of the next two weeks, shows
// the profile filter only to a master who has solicitors to choose from, and
// gives a case the master starts to the first solicitor. Its calendar file
// spans the year behind and two years ahead, and a failure to open the web
// calendar's import page is told.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { todayIso } from '../../lib/dates'
import { buttonNamed, enterValue, locationProbe, screenEachTest, untilDrawn } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({
  getSettings: vi.fn(), listCalendar: vi.fn(), syncAll: vi.fn(), listDiary: vi.fn(), getDashboardStats: vi.fn(), searchDeadlines: vi.fn(), getCriticalPath: vi.fn(),
  exportFirmIcs: vi.fn(),
}))
const who = vi.hoisted(() => ({
  session: { profileId: 'master', isMaster: true } as { profileId: string; isMaster: boolean },
  solicitorProfiles: [] as Array<{ id: string; display_name: string }>,
}))
const createMatter = vi.hoisted(() => vi.fn())
const openOrReveal = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../lib/browserDownload', async (actual) => ({ ...(await actual<object>()), openOrReveal }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({ reasonToast: vi.fn() }))
const opener = vi.hoisted(() => ({ openUrl: vi.fn() }))
vi.mock('../../api/opener', () => ({ openerApi: opener }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => who }))
// The matter list as the page's hook answers it: read, being read, or failed.
const matterList = vi.hoisted(() => ({ current: { loading: false, error: null as string | null } }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [], ...matterList.current, createMatter }) }))
vi.mock('../../components/tool/HubCaseList', () => ({ HubCaseGrid: () => null }))
import { toast } from 'sonner'
import DeadlineDiaryHub from './DeadlineDiaryHub'
import { reasonToast } from './DdContext'
import { addDays } from './model'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const today = todayIso()
const due = (k: number) => ({
  deadline: { id: `d${k}`, matter_id: 'm1', title: `Step ${k}`, due_date: addDays(today, k), category: 'court', priority: 'medium', status: 'pending', is_critical_path: false },
  event_date: addDays(today, k), event_kind: 'due', matter_id: 'm1', matter_title: 'Byrne v Walsh', matter_reference: '2027/0001',
})

// Answers stay fresh for a while, as in the program, so a list read again is
// one the page asked for, not one a query re-enabled fetched by itself.
// Where the page has gone, as its router last showed it.
let at = ''
const Where = locationProbe((l) => { at = l })
async function open() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(DeadlineDiaryHub), createElement(Where)))))
}

const openLists = () => (document.querySelector('button[aria-expanded]') as HTMLButtonElement).click()

beforeEach(() => {
  vi.clearAllMocks()
  matterList.current = { loading: false, error: null }
  who.session = { profileId: 'master', isMaster: true }
  who.solicitorProfiles = []
  bridge.getSettings.mockResolvedValue({ court_vacation_days: [] })
  bridge.listCalendar.mockResolvedValue([])
  bridge.syncAll.mockResolvedValue([])
  bridge.listDiary.mockResolvedValue([])
  bridge.getDashboardStats.mockReturnValue(new Promise(() => {}))
})

describe('the firm calendar', () => {
  it('asks for no list, figure or calendar while the opening sync runs, and reads the list again on "Sync all"', async () => {
    let finish = () => {}
    bridge.syncAll.mockReturnValue(new Promise<void>((resolve) => { finish = resolve }))
    await open()
    await untilDrawn(() => expect(buttonNamed('Syncing…').disabled).toBe(true))
    expect(bridge.listDiary).not.toHaveBeenCalled()
    expect(bridge.getDashboardStats).not.toHaveBeenCalled()
    expect(bridge.listCalendar).not.toHaveBeenCalled()
    await act(async () => finish())
    await untilDrawn(() => {
      expect(bridge.listDiary).toHaveBeenCalled()
      expect(bridge.getDashboardStats).toHaveBeenCalled()
      expect(bridge.listCalendar).toHaveBeenCalled()
    })
    // "Sync all" syncs again, reads the list again and says so.
    const listReads = bridge.listDiary.mock.calls.length
    bridge.syncAll.mockResolvedValue([])
    await act(async () => buttonNamed('Sync all').click())
    await untilDrawn(() => expect(toast.success).toHaveBeenCalledWith('Diary synced'))
    expect(bridge.listDiary.mock.calls.length).toBeGreaterThan(listReads)
  })

  it('heads the page with a gradient card and its glow', async () => {
    await open()
    const hero = document.querySelector('[data-testid="hub-hero"]')!
    expect(hero.className).toContain('bg-gradient-to-br')
    expect(hero.querySelector('[data-testid="hub-hero-glow"]')?.className).toContain('blur-3xl')
  })

  it('draws a vacation day only in its visible weeks and never in the next two weeks, which holds twelve rows at most', async () => {
    bridge.listCalendar.mockResolvedValue(Array.from({ length: 14 }, (_, k) => due(k)))
    bridge.getSettings.mockResolvedValue({ court_vacation_days: [
      { date: today, label: 'Christmas vacation' }, { date: addDays(today, 120), label: 'Long vacation' },
    ] })
    await open()
    const rows = () => [...document.querySelectorAll('[data-testid="dd-next-two-weeks"] li')].map((li) => li.textContent ?? '')
    await untilDrawn(() => expect(rows()).toHaveLength(12))
    expect(rows().some((r) => r.includes('vacation'))).toBe(false)
    expect(rows()[0]).toContain('Step 0')
    await untilDrawn(() => expect(document.querySelector(`[data-day="${today}"] [data-kind="court_vacation"]`)?.textContent).toContain('Christmas vacation'))
    expect(page()).not.toContain('Long vacation')
  })

  // A court vacation day is the firm's, not a case's: named for the firm
  // diary, it opens nothing, while a deadline the same day opens its case.
  it('shows a vacation day as the firm diary\'s, which opens nothing, beside a deadline that opens its case', async () => {
    bridge.listCalendar.mockResolvedValue([due(0)])
    bridge.getSettings.mockResolvedValue({ court_vacation_days: [{ date: today, label: 'Christmas vacation' }] })
    await open()
    const chip = (kind: string) => document.querySelector<HTMLButtonElement>(`[data-day="${today}"] [data-kind="${kind}"]`)
    await untilDrawn(() => expect(chip('court_vacation')?.title).toBe('Firm diary — Christmas vacation'))
    const row = [...document.querySelectorAll('[data-testid="dd-agenda"] li')].find((li) => li.textContent?.includes('Christmas vacation'))!
    expect(row.querySelector('p.text-xs')?.textContent).toBe('Firm diary · court vacation')
    const where = at
    await act(async () => chip('court_vacation')!.click())
    expect(at).toBe(where)
    await act(async () => chip('due')!.click())
    expect(at).toBe('/matters/m1?tool=deadline-diary')
  })

  // The back end puts a postponement written "2026-3-5" in March, read as
  // the 5th: the grid and the next two weeks place it there too.
  it('places a postponement written without leading zeros on the day it names', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date('2026-03-02T12:00:00'))
    try {
      bridge.listCalendar.mockResolvedValue([{ ...due(0), deadline: { ...due(0).deadline, title: 'Reply to requisitions', due_date: '2026-02-20', status: 'postponed' },
        event_date: '2026-3-5', event_kind: 'postponed' }])
      await open()
      await untilDrawn(() => expect(document.querySelector('[data-day="2026-03-05"] [data-kind="postponed"]')?.textContent).toContain('Reply to requisitions'))
      const rows = [...document.querySelectorAll('[data-testid="dd-next-two-weeks"] li')].map((li) => li.textContent ?? '')
      expect(rows).toEqual([expect.stringContaining('Thu 5 Mar Reply to requisitions')])
    } finally {
      vi.useRealTimers()
    }
  })

  it.each<[string, { loading: boolean; error: string | null }, string]>([
    ['read, with no case', { loading: false, error: null }, '0'],
    ['being read', { loading: true, error: null }, '—'],
    ['not read', { loading: false, error: 'Database error: disk I/O error' }, '—'],
  ])('counts the diary cases only once the matter list is read: %s', async (_case, list, count) => {
    matterList.current = list
    await open()
    await act(async () => openLists())
    const tile = (label: string) => [...document.querySelectorAll('p')].find((p) => p.textContent === label)?.nextElementSibling?.textContent
    await untilDrawn(() => expect([tile('Diary cases'), tile('Active')]).toEqual([count, count]))
  })

  // Late in a month the next two weeks run past the weeks the grid shows: a
  // deadline due then is still upcoming, read for that window.
  it('lists in the next two weeks a deadline due after the last week the grid shows', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date('2026-03-26T12:00:00'))
    try {
      const inApril = { ...due(0), deadline: { ...due(0).deadline, title: 'Closing date for objections', due_date: '2026-04-07' }, event_date: '2026-04-07' }
      bridge.listCalendar.mockImplementation(async (f: { start_date: string; end_date: string }) => (f.start_date <= '2026-04-07' && '2026-04-07' <= f.end_date ? [inApril] : []))
      await open()
      const rows = () => [...document.querySelectorAll('[data-testid="dd-next-two-weeks"] li')].map((li) => li.textContent ?? '')
      await untilDrawn(() => expect(rows()).toEqual([expect.stringContaining('Tue 7 Apr Closing date for objections')]))
      // The grid's own read stays the month's weeks, Monday to Sunday.
      expect(bridge.listCalendar).toHaveBeenCalledWith(expect.objectContaining({ start_date: '2026-02-23', end_date: '2026-04-05' }), expect.anything())
    } finally {
      vi.useRealTimers()
    }
  })

  // The queues count a pending deadline by the day its date names, however
  // the date was written: "2026-3-2" is today, "2026-3-9" a week on.
  it('counts a due date written without leading zeros in Today and This week', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date('2026-03-02T12:00:00'))
    try {
      const entry = (id: string, due_date: string, status = 'pending') => ({ deadline: { ...due(0).deadline, id, due_date, status, source_type: 'manual', risk_level: 'low' }, matter_id: 'm1', matter_title: 'Byrne v Walsh', matter_reference: null, property_address: null, is_overdue: false })
      bridge.listDiary.mockResolvedValue([entry('a', '2026-3-2'), entry('b', '2026-3-9'), entry('c', '2026-3-10'), entry('d', '2026-3-2', 'completed')])
      await open()
      await act(async () => openLists())
      const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent)
      await untilDrawn(() => expect(tabs()).toEqual(['Today (1)', 'Overdue (0)', 'This week (2)']))
    } finally {
      vi.useRealTimers()
    }
  })

  it.each<[string, { profileId: string; isMaster: boolean }, Array<{ id: string; display_name: string }>, boolean]>([
    ['a master with solicitors', { profileId: 'master', isMaster: true }, [{ id: 's1', display_name: 'Aoife Byrne' }], true],
    ['a master with none', { profileId: 'master', isMaster: true }, [], false],
    ['a solicitor', { profileId: 's1', isMaster: false }, [{ id: 's1', display_name: 'Aoife Byrne' }], false],
  ])('shows the assigned profile filter to %s', async (_who, session, solicitors, shown) => {
    who.session = session
    who.solicitorProfiles = solicitors
    await open()
    await act(async () => openLists())
    await untilDrawn(() => expect(page()).toContain('All diary items'))
    expect(page().includes('Assigned profile')).toBe(shown)
  })

  it("gives a case the master starts to the list's first solicitor", async () => {
    who.solicitorProfiles = [{ id: 's1', display_name: 'Aoife Byrne' }, { id: 's2', display_name: 'Cian Walsh' }]
    createMatter.mockResolvedValue({ id: 'm9' })
    await open()
    await act(async () => openLists())
    await act(async () => buttonNamed('Start case').click())
    expect(toast.error).toHaveBeenCalledWith('Case title is required')
    expect(createMatter).not.toHaveBeenCalled()
    await enterValue(document.getElementById('dd-case-title') as HTMLInputElement, '  12 Main Street — deadlines ')
    await act(async () => buttonNamed('Start case').click())
    await untilDrawn(() => expect(createMatter).toHaveBeenCalledTimes(1))
    expect(createMatter.mock.calls[0][0]).toMatchObject({
      title: '12 Main Street — deadlines', reference: undefined, client_name: undefined,
      profile_id: 's1', matter_type: 'residential_purchase', tool_ids: ['deadline-diary'],
    })
  })

  // A year back by the calendar: from a 29 February, the last day of the
  // February before, so that day's deadlines are still in the file.
  it.each([
    ['a day in March', '2026-03-02T12:00:00', '2025-03-02', '2028-03-01'],
    ['29 February', '2028-02-29T12:00:00', '2027-02-28', '2030-02-28'],
  ])('exports the firm file from a year back to 730 days ahead, names it and opens it, on %s', async (_day, now, from, to) => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(now))
    try {
      bridge.exportFirmIcs.mockResolvedValue({ path: '/exports/deadline-diary_firm_calendar/Tollbrae_Firm_Calendar.ics' })
      await open()
      await untilDrawn(() => expect(buttonNamed('Sync all').disabled).toBe(false))
      await act(async () => buttonNamed('Export for Google').click())
      await untilDrawn(() => expect(openOrReveal).toHaveBeenCalledWith('/exports/deadline-diary_firm_calendar/Tollbrae_Firm_Calendar.ics', 'firm calendar (.ics)'))
      expect(bridge.exportFirmIcs).toHaveBeenCalledWith({ viewerProfileId: 'master', viewerIsMaster: true }, from, to)
      expect(toast.success).toHaveBeenCalledWith('Google-ready calendar saved', { description: 'Tollbrae_Firm_Calendar.ics', duration: 8000 })
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('"Open Google Calendar import"', () => {
  // The web calendar opens outside the program; when it cannot be opened the
  // user is told so, as every other address the program opens tells it.
  it('says when the address could not be opened', async () => {
    opener.openUrl.mockRejectedValue('No browser to open the address with')
    await open()
    const link = () => [...document.querySelectorAll('a')].find((a) => a.textContent === 'Open Google Calendar import')
    await untilDrawn(() => expect(link()).toBeDefined())
    await act(async () => link()?.click())
    await untilDrawn(() => expect(reasonToast).toHaveBeenCalledWith('Could not open the address', 'No browser to open the address with'))
    expect(opener.openUrl).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/calendar\.google\.com\//))
  })
})
