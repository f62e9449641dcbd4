// The settings page says "Loading" only while the settings are being read: a
// read that failed is said on the page with its reason and can be tried
// again. A save sends back the keys the page does not edit as they came.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ lmudApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const settings = {
  default_mode: 'leasehold', restrict_archive_by_profile: true, auto_attach_to_new_matters: false, default_exports_path: '/srv/exports',
  disclaimer_text: 'Review every document.', default_closing_checklist_json: 'not a list', default_letterhead_mode: 'plain',
  permissions_json: '{"x":1}', updated_at: '2026-03-05T10:00:00Z',
}
const button = (text: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === text)

async function open(answer: () => Promise<unknown>) {
  vi.clearAllMocks()
  bridge.getSettings.mockImplementation(answer)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(SettingsPage)))))
  await letPageRun()
}

describe('the leasehold settings page', () => {
  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, ['Leasehold & MUD settings', 'Review every document.'], ['Loading…', 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), ['Loading…'], ['Failed to load settings', 'Leasehold & MUD settings']],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', 'disk I/O error', 'Try again'], ['Loading…', 'Leasehold & MUD settings']],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(page()).toContain(s)
    for (const s of absent) expect(page()).not.toContain(s)
  })

  it('a failed read is read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => button('Try again')!.click())
    await vi.waitFor(() => expect(page()).toContain('Leasehold & MUD settings'))
    expect(page()).not.toContain('Failed to load settings')
    expect(bridge.getSettings).toHaveBeenCalledTimes(2)
  })

  it('a save sends the keys the page does not edit as they were read', async () => {
    await open(async () => settings)
    bridge.saveSettings.mockImplementation(async (s: unknown) => s)
    const auto = document.querySelector('[role="switch"][aria-label="Auto-attach to new cases"]') as HTMLButtonElement
    await act(async () => auto.click())
    await act(async () => button('Save settings')!.click())
    await vi.waitFor(() => expect(bridge.saveSettings).toHaveBeenCalledTimes(1))
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, auto_attach_to_new_matters: true })
  })
})
