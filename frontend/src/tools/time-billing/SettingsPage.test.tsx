// The billing settings form's read: one that fails says so with its reason and
// "Try again" in place of the form, never "Loading…" for ever; "Try again"
// reads the settings and shows the form from them. The form edits only the
// auto-log switch of the automatic time rules: the rule list it was given goes
// back as it came, so a firm's own rules survive a save of the other settings.
// So do the settings the form has no box for (the tool's own switch, the
// custom categories, the permissions and the export folder).
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest, untilDrawn } from '../../lib/testRoot'

const getSettings = vi.hoisted(() => vi.fn())
const saveSettings = vi.hoisted(() => vi.fn())
vi.mock('./api', async (original) => {
  const real = await original<{ trbApi: object }>()
  return { ...real, trbApi: { ...real.trbApi, getSettings, saveSettings } }
})
vi.mock('../../components/common', async (original) => ({ ...(await original<object>()), LegalDisclaimer: () => null }))
import { SettingsForm } from './SettingsPage'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })
const until = untilDrawn

const settings = {
  tool_enabled: true, auto_log_enabled: false, auto_log_rules_json: '[]', auto_attach_to_new_matters: false, restrict_reports_by_profile: false,
  default_hourly_rate_cents: 25000, default_vat_rate: 23, vat_registration_number: null, invoice_prefix: 'KB-', invoice_next_sequence: 7,
  payment_terms_days: 30, wip_alert_threshold_cents: 0, custom_categories_json: '[]', default_exports_path: null, disclaimer_text: '', permissions_json: '{}', updated_at: '',
}

describe('the billing settings form', () => {
  it.each([
    ['a refusal in words', 'Database error: locked', 'The billing settings could not be read: Database error: locked'],
    ['an error with no words', new Error(' '), 'The billing settings could not be read: no reason was given'],
  ])('says a read that fails (%s) and shows the form once "Try again" reads it', async (_case, failure, words) => {
    getSettings.mockReset()
    getSettings.mockRejectedValueOnce(failure).mockResolvedValue(settings)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><SettingsForm /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(host.querySelector('[data-testid="trb-settings-unread"]')).not.toBeNull())
    const failed = host.querySelector('[data-testid="trb-settings-unread"]')!
    expect(failed.querySelector('[role="alert"]')?.textContent).toBe(words)
    expect(host.textContent).not.toContain('Loading…')
    const again = failed.querySelector('button')!
    expect(again.textContent).toBe('Try again')
    await act(async () => again.click())
    await until(() => expect(host.querySelector<HTMLInputElement>('input#trb-set-prefix')?.value).toBe('KB-'))
    expect(host.querySelector('[data-testid="trb-settings-unread"]')).toBeNull()
  })

  it('sends the rule list and the settings it has no box for back as they were read when the auto-log switch is turned on and saved', async () => {
    const rules = '[["letters-notices","generate",5,"letters","{tool}/{action}",true]]'
    const unedited = {
      tool_enabled: false,
      custom_categories_json: '[{"key":"probate","label":"Probate"}]',
      permissions_json: '{"invoices":["profile-master"]}',
      default_exports_path: '/srv/exports/billing',
    }
    getSettings.mockReset()
    getSettings.mockResolvedValue({ ...settings, ...unedited, auto_log_rules_json: rules })
    saveSettings.mockReset()
    saveSettings.mockImplementation(async (sent: object) => sent)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><SettingsForm /></MemoryRouter></QueryClientProvider>))
    await until(() => expect(host.querySelector('#trb-set-autolog')).not.toBeNull())
    await act(async () => host.querySelector<HTMLButtonElement>('#trb-set-autolog')!.click())
    await until(() => expect(host.querySelector('#trb-set-autolog')?.getAttribute('aria-checked')).toBe('true'))
    const button = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Save settings')!
    await act(async () => button.click())
    await until(() => expect(saveSettings).toHaveBeenCalledTimes(1))
    expect(saveSettings.mock.calls[0][0]).toMatchObject({ ...unedited, auto_log_enabled: true, auto_log_rules_json: rules })
  })
})
