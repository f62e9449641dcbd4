// The register tools' shared settings page by the cases every tool's
// settings page answers, on a stand-in tool.
import { createElement } from 'react'
import { describe, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'
import type { DefectRegisterKit } from './kit'
import { RegisterSettingsPage } from './SettingsPage'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
const bridge = { getSettings: vi.fn(), saveSettings: vi.fn() }
const kit = { mark: 'reg', api: bridge, fail: vi.fn(), defaultDisclaimer: 'Verify every defect.' } as unknown as DefectRegisterKit

const { screen } = screenEachTest()

describe('a register tool\'s settings page', () => {
  settingsPageCases({
    screen, page: () => createElement(RegisterSettingsPage, { kit, title: 'Register settings' }), bridge,
    heading: 'Register settings', shows: 'Check the folio first.',
    settings: { auto_detect_enabled: false, default_exports_path: null, disclaimer_text: 'Check the folio first.', default_mode: 'full', updated_at: '2026-03-05T10:00:00Z' },
    autoAttach: () => document.querySelector('[role="switch"][aria-label="Auto-detect defects on context import"]') as HTMLButtonElement,
    switched: { auto_detect_enabled: true },
  })
})
