// The settings page says "Loading" only while the settings are being read: a
// read that failed is said on the page with its reason and can be tried again.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), listVacationPresets: vi.fn() }))
const told = vi.hoisted(() => ({ reasonToast: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
vi.mock('./DdContext', () => ({ reasonToast: told.reasonToast }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ isMaster: true }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const settings = {
  restrict_diary_by_profile: true, auto_attach_to_new_matters: true, default_reminder_offsets: [7, 3, 1],
  disclaimer_text: 'Verify every date.', default_exports_path: null, outlook_sync_enabled: false, google_sync_enabled: false,
  permissions_json: '{}', summary_report_template: '', chase_letter_template: '', critical_path_template: '',
  court_vacation_days: [], updated_at: '2026-03-05T10:00:00Z',
}
const tryAgain = () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')

async function open(answer: () => Promise<unknown>) {
  vi.clearAllMocks()
  bridge.getSettings.mockImplementation(answer)
  bridge.listVacationPresets.mockResolvedValue([])
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(SettingsPage)))))
  await letPageRun()
}

describe('the diary settings page', () => {
  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, ['Deadline & Diary settings'], ['Loading deadline diary settings…', 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), ['Loading deadline diary settings…'], ['Failed to load settings', 'Deadline & Diary settings']],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', 'disk I/O error', 'Try again'], ['Loading deadline diary settings…', 'Deadline & Diary settings']],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(page()).toContain(s)
    for (const s of absent) expect(page()).not.toContain(s)
  })

  it('a failed read is told once in a toast and read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    expect(told.reasonToast).toHaveBeenCalledWith('Failed to load settings', reason)
    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => tryAgain()!.click())
    await vi.waitFor(() => expect(page()).toContain('Deadline & Diary settings'))
    expect(page()).not.toContain('Failed to load settings')
    expect(bridge.getSettings).toHaveBeenCalledTimes(2)
    expect(told.reasonToast).toHaveBeenCalledTimes(1)
  })
})
