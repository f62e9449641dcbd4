// The matter's timer: the back end keeps one timer for each profile and a
// start puts away the one running, unrecorded. So a timer that could not be
// read (first or on a re-read) is said so with its reason and "Try again",
// with no Start that would put a running timer away; and nothing is offered
// until the timer has been read.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ getActiveTimer: vi.fn(), startTimer: vi.fn(), stopTimer: vi.fn(), saveTimeEntry: vi.fn() }))
const firm = vi.hoisted(() => ({ staff: [] as { id: string; display_name: string; is_active: boolean; default_hourly_rate_cents?: number }[] }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('./TbContext', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  useTb: () => ({ matterId: 'm1', detail: { wip: { matter_title: 'Purchase of 12 Harbour View' } }, actor: 'p1', staff: firm.staff, refreshAll: vi.fn() }),
}))
import { TimeEntriesTab, TimerTab } from './TimeTabs'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const running = { id: 't1', profile_id: 'p1', matter_id: 'm1', staff_id: 's1', started_at: new Date(Date.now() - 65_000).toISOString(), description_draft: 'Reading the title', category_draft: 'general', created_at: '', updated_at: '' }
const buttons = () => [...document.querySelectorAll('button')].map((b) => b.textContent)
const unread = () => document.querySelector('[data-testid="trb-timer-unread"]')

const niamh = { id: 's1', display_name: 'Niamh Byrne', is_active: true }
firm.staff = [niamh]

async function render(timerHeld?: object, tab: typeof TimerTab = TimerTab) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  if (timerHeld) client.setQueryData(['time-billing-active-timer', 'p1'], timerHeld)
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(tab))))
  return client
}

describe('a running timer that could not be read', () => {
  // Each case: the answers to the reads before "Try again" (the last fails);
  // "Try again" then reads the timer running on this matter.
  it.each([
    ['on the first read', [reason]],
    ['on a re-read after none was running', [null, reason]],
  ] as const)('%s is said so with "Try again", with no Start, and the next read shows it with Stop', async (_, answers) => {
    api.getActiveTimer.mockReset()
    for (const a of answers) {
      if (a === reason) api.getActiveTimer.mockRejectedValueOnce(a)
      else api.getActiveTimer.mockResolvedValueOnce(a)
    }
    api.getActiveTimer.mockResolvedValue(running)
    const client = await render()
    for (let i = 1; i < answers.length; i++) {
      await untilDrawn(() => expect(api.getActiveTimer).toHaveBeenCalledTimes(i))
      await act(async () => { await client.refetchQueries() })
    }
    await untilDrawn(() => expect(unread()).not.toBeNull())
    expect(unread()!.querySelector('[role="alert"]')!.textContent).toBe(`The running timer could not be read: ${reason}`)
    expect(buttons()).toEqual(['Try again'])
    await act(async () => (unread()!.querySelector('button') as HTMLButtonElement).click())
    await untilDrawn(() => expect(buttons()).toContain('Stop'))
    expect(unread()).toBeNull()
    expect(document.querySelector('[data-testid="trb-timer-clock"]')!.textContent).not.toBe('0:00')
    expect(api.startTimer).not.toHaveBeenCalled()
    expect(api.stopTimer).not.toHaveBeenCalled()
  })

  it('is not offered a Start while it is still being read', async () => {
    api.getActiveTimer.mockReset().mockReturnValue(new Promise(() => {}))
    await render()
    const start = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Start') as HTMLButtonElement
    expect(start.disabled).toBe(true)
    await act(async () => start.click())
    expect(api.startTimer).not.toHaveBeenCalled()
  })
})

describe('a running timer whose draft category is not among the listed ones', () => {
  it('keeps and shows the stored category, and stops with it', async () => {
    api.getActiveTimer.mockReset().mockResolvedValue({ ...running, category_draft: 'site_visit' })
    api.stopTimer.mockReset().mockResolvedValue({})
    await render()
    const select = () => document.getElementById('trb-timer-category') as HTMLSelectElement
    // Stop is drawn with the timer's answer; the choice takes the stored
    // category only in the effect after it, so both are waited for.
    await untilDrawn(() => {
      expect(buttons()).toContain('Stop')
      expect(select().value).toBe('site_visit')
    })
    expect(select().selectedOptions[0].textContent).toBe('Site visit')
    const stop = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Stop') as HTMLButtonElement
    await act(async () => stop.click())
    await untilDrawn(() => expect(api.stopTimer).toHaveBeenCalled())
    expect(api.stopTimer.mock.calls[0][0].category).toBe('site_visit')
  })
})

describe('a running timer\'s staff member', () => {
  // The box is locked while the timer runs: it names the member the timer
  // holds (and Stop records), never another or none, also when the timer is
  // already known as the staff list arrives.
  it.each([
    ['made inactive since', [niamh, { id: 's2', display_name: 'Ciarán Doyle', is_active: false }], 's2', 'Ciarán Doyle', false],
    ['removed since', [niamh], '7c0f3e21-aa44-4b7e-9d1e-2f6a8b9c0d11', '7c0f3e21', false],
    ['active, not the first, with the timer already read', [niamh, { id: 's3', display_name: 'Aoife Byrne', is_active: true }], 's3', 'Aoife Byrne', true],
  ] as const)('%s is named in the locked box', async (_, staff, held, shown, known) => {
    firm.staff = [...staff]
    const timer = { ...running, staff_id: held }
    api.getActiveTimer.mockReset().mockResolvedValue(timer)
    try {
      await render(known ? timer : undefined)
      const select = () => document.getElementById('trb-timer-staff') as HTMLSelectElement
      await untilDrawn(() => {
        expect(buttons()).toContain('Stop')
        expect(select().value).toBe(held)
      })
      expect(select().disabled).toBe(true)
      expect(select().selectedOptions[0]?.textContent).toBe(shown)
    } finally {
      firm.staff = [niamh]
    }
  })
})

describe('a new time entry', () => {
  // Choosing a staff member takes that member's rate and prices the minutes
  // at it; changing the minutes prices them again, to the nearest cent with
  // halves upward.
  it('is priced from the chosen member\'s rate and the minutes', async () => {
    firm.staff = [{ ...niamh, default_hourly_rate_cents: 20000 }, { id: 's4', display_name: 'Seán Ó Briain', is_active: true, default_hourly_rate_cents: 12345 }]
    api.saveTimeEntry.mockReset().mockResolvedValue({})
    try {
      await render(undefined, TimeEntriesTab)
      await act(async () => buttonNamed('Add entry').click())
      await enterValue(document.getElementById('trb-entry-staff') as HTMLSelectElement, 's4')
      await act(async () => buttonNamed('Save entry').click())
      await untilDrawn(() => expect(api.saveTimeEntry).toHaveBeenCalledTimes(1))
      expect(api.saveTimeEntry.mock.calls[0][0]).toMatchObject({ staff_id: 's4', duration_minutes: 6, hourly_rate_cents: 12345, amount_cents: 1235 })
      await untilDrawn(() => expect(document.getElementById('trb-entry-staff')).toBeNull())
      await act(async () => buttonNamed('Add entry').click())
      await enterValue(document.getElementById('trb-entry-minutes') as HTMLInputElement, '45')
      await act(async () => buttonNamed('Save entry').click())
      await untilDrawn(() => expect(api.saveTimeEntry).toHaveBeenCalledTimes(2))
      expect(api.saveTimeEntry.mock.calls[1][0]).toMatchObject({ staff_id: 's1', duration_minutes: 45, hourly_rate_cents: 20000, amount_cents: 15000 })
    } finally {
      firm.staff = [niamh]
    }
  })
})
