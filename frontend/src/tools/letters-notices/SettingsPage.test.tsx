// The letters settings page by the cases every tool's settings page answers.
import { act, createElement } from 'react'
import { toast } from 'sonner'
import { describe, expect, it, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'
import { letPageRun } from '../../lib/testReads'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ lettersApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

const settings = {
  id: 'default', default_mode: 'full', restrict_archive_by_profile: true, auto_attach_to_new_matters: false,
  default_exports_path: '/srv/exports', disclaimer_text: 'Review every letter.', default_letterhead_mode: 'plain',
  permissions_json: '{"x":1}', updated_at: '2026-03-05T10:00:00Z',
}

describe('the letters settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Letters & Notices settings', shows: 'Review every letter.',
    settings,
    autoAttach: () => document.getElementById('lng-auto-attach') as HTMLButtonElement,
  })

  // While the save is out the button reads "Saving…" and takes no second
  // press; its answer brings the button back, and a refusal keeps the edit.
  const stored = { ...settings, disclaimer_text: 'Checked before issue.', updated_at: '2026-03-06T09:00:00Z' }
  it.each<[string, (finish: { resolve: (v: unknown) => void; reject: (e: unknown) => void }) => void, () => void, string]>([
    ['answered', (f) => f.resolve(stored), () => expect(toast.success).toHaveBeenCalledWith('Settings saved'), 'Checked before issue.'],
    ['refused', (f) => f.reject('Database error: disk I/O error'), () => expect(toast.error).toHaveBeenCalledWith('Save failed', { description: 'Database error: disk I/O error' }), 'Edited by hand.'],
  ])('a save %s', async (_what, finish, told, after) => {
    vi.clearAllMocks()
    bridge.getSettings.mockImplementation(async () => settings)
    let held: { resolve: (v: unknown) => void; reject: (e: unknown) => void } | undefined
    bridge.saveSettings.mockImplementation(() => new Promise((resolve, reject) => { held = { resolve, reject } }))
    await act(async () => screen.root.render(createElement(SettingsPage)))
    await letPageRun()
    const box = document.getElementById('lng-disclaimer') as HTMLTextAreaElement
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!
    await act(async () => { setValue.call(box, 'Edited by hand.'); box.dispatchEvent(new Event('input', { bubbles: true })) })
    const button = () => [...document.querySelectorAll('button')].find((b) => /^Sav/.test(b.textContent ?? ''))!
    await act(async () => button().click())
    expect(button().textContent).toBe('Saving…')
    expect(button().disabled).toBe(true)
    await act(async () => button().click())
    expect(bridge.saveSettings).toHaveBeenCalledTimes(1)
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, disclaimer_text: 'Edited by hand.' })
    await act(async () => finish(held!))
    await vi.waitFor(() => expect(button().textContent).toBe('Save settings'))
    expect(button().disabled).toBe(false)
    told()
    expect((document.getElementById('lng-disclaimer') as HTMLTextAreaElement).value).toBe(after)
    expect(document.querySelector('[data-testid="legal-disclaimer-full"]')?.textContent).toBe(after)
  })
})
