// The register's settings page by the cases every tool's settings page answers.
import { describe, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ urApi: bridge }))
// Only the master sees the switch the save case turns.
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'profile-master', isMaster: true }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

describe('the undertakings register settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Undertakings Register settings', loading: 'Loading undertakings settings…', shows: 'Check every undertaking against the file.',
    settings: {
      default_mode: 'full', restrict_register_by_profile: true, disclaimer_text: 'Check every undertaking against the file.',
      register_export_template: 'REGISTER {{date}}', chase_letter_template: 'Dear Sirs, chase', fulfilment_letter_template: 'Fulfilled {{fulfilled_undertakings}}',
      discharge_letter_template: 'Discharged {{discharged_undertakings}}', cover_letter_template: 'Please find enclosed', export_folder_path: null,
      updated_at: '2026-03-05T10:00:00Z',
    },
    autoAttach: () => document.querySelector('[role="switch"][aria-label="Restrict register by profile"]') as HTMLButtonElement,
    switched: { restrict_register_by_profile: false },
  })
})
