// The client account's settings page by the cases every tool's settings page
// answers, and what it saves of the figures typed in its whole-number boxes.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { toast } from 'sonner'
import { describe, expect, it, vi } from 'vitest'
import { settingsPageCases } from '../../lib/settingsPageCases'
import { screenEachTest } from '../../lib/testRoot'
import { letPageRun } from '../../lib/testReads'

const bridge = vi.hoisted(() => ({ getSettings: vi.fn(), saveSettings: vi.fn() }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ caApi: bridge }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()

const settings = {
  default_mode: 'full', restrict_accounts_by_profile: true, auto_attach_to_new_matters: false, default_vat_rate: 23,
  vat_registration_number: 'IE1234567T', interest_enabled: true, interest_rate_annual: 2.5, reconciliation_tolerance_cents: 100,
  recon_overdue_days: 30, disclaimer_text: 'Check every figure against the bank statement.', default_exports_path: null,
  permissions_json: '{"bookkeeper":["view"]}', reconciliation_template: 'RECON {{date}}', ledger_template: 'LEDGER', voucher_template: 'VOUCHER',
  year_end_template: 'YEAR END', trust_summary_template: 'TRUST', updated_at: '2026-03-05T10:00:00Z',
}

describe('the client account settings page', () => {
  settingsPageCases({
    screen, page: SettingsPage, bridge, heading: 'Client Account settings', shows: 'Check every figure against the bank statement.',
    loading: 'Loading client account settings…',
    settings,
    autoAttach: () => document.getElementById('ca-s-attach') as HTMLButtonElement,
  })

  const tolerance = 'Tolerance (cents) must be a whole number of cents.'
  const days = 'Recon overdue (days) must be a whole number of days.'
  // What is typed in the whole-number boxes: saved as typed, as the page's
  // stand-in for a box that does not read, or refused with nothing saved.
  it.each<[string, string, string, Record<string, number> | string]>([
    ['saved as typed', '12', '45', { reconciliation_tolerance_cents: 12, recon_overdue_days: 45 }],
    ['saved as typed', '-1', '45', { reconciliation_tolerance_cents: -1, recon_overdue_days: 45 }],
    ['empty boxes as the defaults', '', '', { reconciliation_tolerance_cents: 0, recon_overdue_days: 30 }],
    ['unreadable boxes as the defaults', 'abc', '0', { reconciliation_tolerance_cents: 0, recon_overdue_days: 30 }],
    ['a fraction of a cent refused', '12.7', '45', tolerance],
    ['a fraction of a day refused', '12', '7.5', days],
    ['more days than the setting holds refused', '12', '3000000000', 'Recon overdue (days) must be at most 2,147,483,647 days.'],
    ['the most days the setting holds saved', '12', '2147483647', { reconciliation_tolerance_cents: 12, recon_overdue_days: 2147483647 }],
  ])('%s: tolerance "%s", overdue days "%s"', async (_what, typedTolerance, typedDays, want) => {
    vi.clearAllMocks()
    bridge.getSettings.mockImplementation(async () => settings)
    bridge.saveSettings.mockImplementation(async (s: unknown) => s)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(SettingsPage)))))
    await letPageRun()
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!
    for (const [id, text] of [['ca-s-tolerance', typedTolerance], ['ca-s-overdue', typedDays]]) {
      const input = document.getElementById(id) as HTMLInputElement
      await act(async () => {
        setValue.call(input, text)
        input.dispatchEvent(new Event('input', { bubbles: true }))
      })
    }
    const save = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Save settings')!
    await act(async () => save.click())
    await letPageRun()
    if (typeof want === 'string') {
      expect(toast.error).toHaveBeenCalledWith(want)
      expect(bridge.saveSettings).not.toHaveBeenCalled()
    } else {
      expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, ...want })
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
