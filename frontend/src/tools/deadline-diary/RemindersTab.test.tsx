// The Reminders tab: each reminder's lines, a snooze sent with its date and
// the signed-in profile, and every button held while a request runs.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { DiaryReminder } from './api'

const bridge = vi.hoisted(() => ({ listReminders: vi.fn(), snoozeReminder: vi.fn(), dismissReminder: vi.fn() }))
const told = vi.hoisted(() => ({ success: vi.fn(), reasonToast: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: told.success, error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({
  ddKeys: { reminders: () => ['deadline-diary-reminders', 'p1', false, true] },
  reasonToast: told.reasonToast,
  useDd: () => ({ matterId: 'm1', actor: 'p1', viewer: { viewerProfileId: 'p1', viewerIsMaster: false } }),
}))
import RemindersTab from './RemindersTab'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''

const reminder = (id: string, over: Partial<DiaryReminder> = {}): DiaryReminder => ({
  id, deadline_id: `d-${id}`, matter_id: 'm2', deadline_title: `Lodge return ${id}`, reminder_date: '2026-03-02', offset_days: 7,
  status: 'pending', matter_title: 'Sale of 4 Main St', matter_reference: 'R-9', due_date: '2026-03-09', ...over,
})

async function draw(list: DiaryReminder[]) {
  bridge.listReminders.mockResolvedValue(list)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(RemindersTab)))))
  await untilDrawn(() => expect(page()).toContain('Lodge return'))
}

const buttons = () => [...document.body.querySelectorAll('button')].map((b) => `${b.textContent?.trim()}${b.disabled ? ' (disabled)' : ''}`)

describe('the Reminders tab', () => {
  it('shows each reminder with its matter, its dates and its offset', async () => {
    await draw([reminder('a'), reminder('b', { matter_reference: null, due_date: null, offset_days: 1 })])
    const lines = [...document.body.querySelectorAll('[data-testid="dd-reminder"] p')].map((p) => p.textContent)
    expect(lines).toEqual([
      'Lodge return a', 'Sale of 4 Main St (R-9)', 'Reminder 02/03/2026 · Due 09/03/2026 · 7 day offset',
      'Lodge return b', 'Sale of 4 Main St', 'Reminder 02/03/2026 · 1 day offset',
    ])
  })

  it('snoozes with the chosen date and the profile as actor, every button held while it runs', async () => {
    await draw([reminder('a'), reminder('b')])
    await act(async () => (document.body.querySelectorAll('[data-testid="dd-reminder"]')[0].querySelector('button') as HTMLButtonElement).click())
    expect(buttonNamed('Confirm').disabled).toBe(true)
    await enterValue(document.getElementById('dd-snooze-a') as HTMLInputElement, '16/03/2026')
    expect(buttonNamed('Confirm').disabled).toBe(false)
    let answer: (v: null) => void = () => {}
    bridge.snoozeReminder.mockImplementation(() => new Promise((resolve) => { answer = resolve }))
    await act(async () => buttonNamed('Confirm').click())
    expect(bridge.snoozeReminder).toHaveBeenCalledWith('a', '2026-03-16', null, 'p1')
    expect(buttons().filter((b) => !b.includes('(disabled)'))).toEqual([])
    await act(async () => answer(null))
    await untilDrawn(() => expect(told.success).toHaveBeenCalledWith('Reminder snoozed'))
    expect(document.getElementById('dd-snooze-a')).toBeNull()
  })
})
