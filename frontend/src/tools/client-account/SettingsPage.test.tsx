// The client account's settings page by the cases every tool's settings page answers.
import { describe, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ caApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

describe('the client account settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Client Account settings', shows: 'Check every figure against the bank statement.',
    loading: 'Loading client account settings…',
    settings: {
      default_mode: 'full', restrict_accounts_by_profile: true, auto_attach_to_new_matters: false, default_vat_rate: 23,
      vat_registration_number: 'IE1234567T', interest_enabled: true, interest_rate_annual: 2.5, reconciliation_tolerance_cents: 100,
      recon_overdue_days: 30, disclaimer_text: 'Check every figure against the bank statement.', default_exports_path: null,
      permissions_json: '{"bookkeeper":["view"]}', reconciliation_template: 'RECON {{date}}', ledger_template: 'LEDGER', voucher_template: 'VOUCHER',
      year_end_template: 'YEAR END', trust_summary_template: 'TRUST', updated_at: '2026-03-05T10:00:00Z',
    },
    autoAttach: () => document.getElementById('ca-s-attach') as HTMLButtonElement,
  })
})
