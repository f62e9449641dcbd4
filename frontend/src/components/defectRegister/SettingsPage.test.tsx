// The register tools' shared settings page by the cases every tool's
// settings page answers, on a stand-in tool.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'
import type { DefectRegisterKit } from './kit'
import { RegisterSettingsPage } from './SettingsPage'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
const bridge = { getSettings: vi.fn(), saveSettings: vi.fn() }
const kit = { mark: 'reg', api: bridge, fail: vi.fn(), defaultDisclaimer: 'Verify every defect.' } as unknown as DefectRegisterKit

const { screen } = screenEachTest()
// The whole record: the keys the page does not show must go back as read.
const settings = {
  default_mode: 'full', auto_attach_to_new_matters: false, auto_detect_enabled: false, restrict_archive_by_profile: true,
  default_exports_path: '/srv/farm-exports', disclaimer_text: 'Check the folio first.', permissions_json: '{"solicitor":["read"]}',
  updated_at: '2026-03-05T10:00:00Z',
}

describe('a register tool\'s settings page', () => {
  settingsPageCases({
    screen, page: () => createElement(RegisterSettingsPage, { kit, title: 'Register settings' }), bridge,
    heading: 'Register settings', shows: 'Check the folio first.',
    settings,
    autoAttach: () => document.querySelector('[role="switch"][aria-label="Auto-detect defects on context import"]') as HTMLButtonElement,
    switched: { auto_detect_enabled: true },
  })

  // An emptied folder is no folder: a blank path would be taken as one.
  it('an emptied "Default exports folder" is saved as none', async () => {
    vi.clearAllMocks()
    bridge.getSettings.mockImplementation(async () => settings)
    bridge.saveSettings.mockImplementation(async (s: unknown) => s)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const page = createElement(RegisterSettingsPage, { kit, title: 'Register settings' })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, page))))
    const folder = await vi.waitFor(() => {
      const field = document.getElementById('reg-s-folder') as HTMLInputElement | null
      expect(field?.value).toBe('/srv/farm-exports')
      return field!
    })
    await enterValue(folder, '')
    await act(async () => buttonNamed('Save settings').click())
    await vi.waitFor(() => expect(bridge.saveSettings).toHaveBeenCalledTimes(1))
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, default_exports_path: null })
  })
})
