// The leasehold settings page by the cases every tool's settings page answers.
import { describe, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ lmudApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

describe('the leasehold settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Leasehold & MUD settings', shows: 'Review every document.',
    settings: {
      default_mode: 'leasehold', restrict_archive_by_profile: true, auto_attach_to_new_matters: false, default_exports_path: '/srv/exports',
      disclaimer_text: 'Review every document.', default_closing_checklist_json: 'not a list', default_letterhead_mode: 'plain',
      permissions_json: '{"x":1}', updated_at: '2026-03-05T10:00:00Z',
    },
    autoAttach: () => document.querySelector('[role="switch"][aria-label="Auto-attach to new cases"]') as HTMLButtonElement,
    // The leasehold screens never show the back end's words.
    withReason: false,
  })
})
