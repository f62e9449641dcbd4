// The settings page says "Loading" only while the settings are being read: a
// read that failed is said on the page with its reason and can be tried
// again. A save sends back the keys the page does not edit as they came.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ lettersApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const settings = {
  id: 'default', default_mode: 'full', restrict_archive_by_profile: true, auto_attach_to_new_matters: false,
  default_exports_path: '/srv/exports', disclaimer_text: 'Review every letter.', default_letterhead_mode: 'plain',
  permissions_json: '{"x":1}', updated_at: '2026-03-05T10:00:00Z',
}
const button = (text: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === text)

async function open(answer: () => Promise<unknown>) {
  vi.clearAllMocks()
  bridge.getSettings.mockImplementation(answer)
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(SettingsPage))))
  await letPageRun()
}

describe('the letters settings page', () => {
  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, ['Letters & Notices settings', 'Review every letter.'], ['Loading…', 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), ['Loading…'], ['Failed to load settings', 'Letters & Notices settings']],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', 'disk I/O error', 'Try again'], ['Loading…', 'Letters & Notices settings']],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(page()).toContain(s)
    for (const s of absent) expect(page()).not.toContain(s)
  })

  it('a failed read is read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => button('Try again')!.click())
    await vi.waitFor(() => expect(page()).toContain('Letters & Notices settings'))
    expect(page()).not.toContain('Failed to load settings')
    expect(bridge.getSettings).toHaveBeenCalledTimes(2)
  })

  it('a save sends the keys the page does not edit as they were read', async () => {
    await open(async () => settings)
    bridge.saveSettings.mockImplementation(async (s: unknown) => s)
    await act(async () => (document.getElementById('lng-auto-attach') as HTMLButtonElement).click())
    await act(async () => button('Save settings')!.click())
    await vi.waitFor(() => expect(bridge.saveSettings).toHaveBeenCalledTimes(1))
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, auto_attach_to_new_matters: true })
  })
})
