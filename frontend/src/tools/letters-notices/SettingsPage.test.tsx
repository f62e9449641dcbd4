// The letters settings page by the cases every tool's settings page answers.
import { describe, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ lettersApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

describe('the letters settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Letters & Notices settings', shows: 'Review every letter.',
    settings: {
      id: 'default', default_mode: 'full', restrict_archive_by_profile: true, auto_attach_to_new_matters: false,
      default_exports_path: '/srv/exports', disclaimer_text: 'Review every letter.', default_letterhead_mode: 'plain',
      permissions_json: '{"x":1}', updated_at: '2026-03-05T10:00:00Z',
    },
    autoAttach: () => document.getElementById('lng-auto-attach') as HTMLButtonElement,
  })
})
