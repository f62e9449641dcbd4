// The settings page says "Loading" only while the settings are being read: a
// read that failed is said on the page with its reason and can be tried again.
// A preset's buttons wait while it is stored, and its "Remove" shows only while
// some day carries its key; a save sends the offsets as read from their text.
// A refused action says the page's own words, a refused save its reason beneath.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { letPageRun } from '../../lib/testReads'
import { buttonNamed, enterValue, screenEachTest } from '../../lib/testRoot'

const bridge = vi.hoisted(() => ({
  getSettings: vi.fn(), listVacationPresets: vi.fn(), saveSettings: vi.fn(), applyVacationPreset: vi.fn(), removeVacationPreset: vi.fn(),
}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('./api', () => ({ ddApi: bridge }))
const who = vi.hoisted(() => ({ isMaster: true }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => who }))
import { toast } from 'sonner'
import SettingsPage from './SettingsPage'

const { screen } = screenEachTest()
const page = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const settings = {
  restrict_diary_by_profile: true, auto_attach_to_new_matters: true, default_reminder_offsets: [7, 3, 1],
  disclaimer_text: 'Verify every date.', default_exports_path: null, outlook_sync_enabled: false, google_sync_enabled: false,
  permissions_json: '{}', summary_report_template: '', chase_letter_template: '', critical_path_template: '',
  court_vacation_days: [], updated_at: '2026-03-05T10:00:00Z',
}
const tryAgain = () => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Try again')

const presets = [
  { key: 'christmas', label: 'Christmas vacation', description: 'Court closed.' },
  { key: 'easter', label: 'Easter vacation', description: 'Court closed.' },
]
const tile = (key: string) => document.querySelector(`[data-testid="dd-preset-${key}"]`) as HTMLElement
const tileButtons = (key: string) => [...tile(key).querySelectorAll('button')].map((b) => `${b.textContent}${b.disabled ? ' (disabled)' : ''}`)

async function open(answer: () => Promise<unknown>, listed: () => Promise<unknown> = async () => []) {
  vi.clearAllMocks()
  bridge.getSettings.mockImplementation(answer)
  bridge.listVacationPresets.mockImplementation(listed)
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(SettingsPage)))))
  await letPageRun()
}

describe('the diary settings page', () => {
  it.each<[string, () => Promise<unknown>, string[], string[]]>([
    ['read', async () => settings, ['Deadline & Diary settings'], ['Loading deadline diary settings…', 'Failed to load settings']],
    ['being read', () => new Promise(() => {}), ['Loading deadline diary settings…'], ['Failed to load settings', 'Deadline & Diary settings']],
    ['not read', () => Promise.reject(reason), ['Failed to load settings', 'disk I/O error', 'Try again'], ['Loading deadline diary settings…', 'Deadline & Diary settings']],
  ])('settings %s', async (_what, answer, shown, absent) => {
    await open(answer)
    for (const s of shown) expect(page()).toContain(s)
    for (const s of absent) expect(page()).not.toContain(s)
  })

  // The page's words, card by card top to bottom, and each control with the
  // setting it shows: a card renamed or a note reworded is seen here.
  it('shows its cards top to bottom in their own words, each control showing its setting', async () => {
    await open(async () => ({ ...settings, outlook_sync_enabled: true, default_exports_path: '/srv/exports', summary_report_template: 'Summary for {{matter_title}}' }))
    expect(document.querySelector('h1')?.textContent).toBe('Deadline & Diary settings')
    expect(page()).toContain('Firm-wide defaults for the deadline and diary tracker.')
    const back = [...document.querySelectorAll('a')].find((a) => a.textContent === 'Back to diary hub')
    expect(back?.getAttribute('href')).toBe('/tools/deadline-diary')
    expect(page()).toContain('This deadline diary is prepared for professional use only and does not constitute legal advice. Deadlines should be verified against contracts, court orders, and correspondence before relying on dates shown here.')
    const cards = [...document.querySelectorAll('h2')].map((h) => [h.textContent, h.nextElementSibling?.textContent ?? null])
    expect(cards).toEqual([
      ['Defaults', 'Applied when creating new deadline diary cases.'],
      ['Diary visibility', 'Control whether solicitors see only their own cases on the firm diary.'],
      ['Irish court vacation days', 'Apply Law Society / Courts Service vacation presets to the firm diary calendar. Export deadlines to Outlook or Google via ICS on the Export tab.'],
      ['External calendar (Google / Outlook)', 'Use RFC 5545 .ics export from the Calendar page to merge firm deadlines into Google Calendar or Outlook. Live two-way API sync is not enabled yet — re-export and import after major diary changes.'],
      ['Templates & disclaimers', null],
    ])
    const calendar = [...document.querySelectorAll('h2')][3].parentElement!.parentElement!
    expect(calendar.querySelector('strong')?.textContent).toBe('.ics')
    expect(page()).toContain('Recommended workflow')
    expect([...calendar.querySelectorAll('ol > li')].map((li) => li.textContent)).toEqual([
      'Open Calendar → Export for Google', 'Google Calendar → Settings → Import & export → Import the .ics file', 'Import into a dedicated “Tollbrae” calendar for clean merges',
    ])
    const switches = [...document.querySelectorAll<HTMLButtonElement>('[role="switch"]')].map((b) =>
      [b.getAttribute('aria-label'), b.closest('div')?.querySelector('p')?.textContent, b.getAttribute('aria-checked'), b.disabled])
    expect(switches).toEqual([
      ['Auto-attach to new cases', 'Automatically attach the deadline diary when creating new cases.', 'true', false],
      ['Restrict diary by profile', 'When enabled, each solicitor sees only deadlines on cases they own. When disabled, all solicitors see the full firm diary.', 'true', false],
      ['Outlook live sync', 'Continuous Graph sync — coming later. Use .ics import for now.', 'true', true],
      ['Google live sync', 'Continuous Google Calendar API sync — coming later. Use Export for Google.', 'false', true],
    ])
    const fields = [...document.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>('input, textarea')].map((f) =>
      [document.querySelector(`label[for="${f.id}"]`)?.textContent, f.value, f.placeholder, f instanceof HTMLTextAreaElement ? f.rows : null])
    expect(fields).toEqual([
      ['Default reminder offsets (days, comma-separated)', '7, 3, 1', '7, 3, 1', null],
      ['Default exports path', '/srv/exports', 'Optional — uses default exports folder', null],
      ['Disclaimer text', 'Verify every date.', '', 3],
      ['Summary report template', 'Summary for {{matter_title}}', '', 5],
      ['Chase letter template', '', '', 5],
      ['Critical path report template', '', '', 5],
    ])
    expect(buttonNamed('Save settings').disabled).toBe(false)
  })

  it('a failed read is told once in a toast and read again on "Try again"', async () => {
    await open(() => Promise.reject(reason))
    expect(toast.error).toHaveBeenCalledWith('Failed to load settings')
    bridge.getSettings.mockImplementation(async () => settings)
    await act(async () => tryAgain()!.click())
    await vi.waitFor(() => expect(page()).toContain('Deadline & Diary settings'))
    expect(page()).not.toContain('Failed to load settings')
    expect(bridge.getSettings).toHaveBeenCalledTimes(2)
    expect(toast.error).toHaveBeenCalledTimes(1)
  })

  it('a preset being applied reads "Applying…" with its buttons held; its answer brings "Remove" and the count, and a remove takes them away', async () => {
    await open(async () => settings, async () => presets)
    const year = new Date().getFullYear()
    expect(tileButtons('christmas')).toEqual([`Apply ${year}`])
    let answer: (s: unknown) => void = () => {}
    bridge.applyVacationPreset.mockImplementation(() => new Promise((r) => { answer = r }))
    await act(async () => buttonNamed(`Apply ${year}`).click())
    expect(bridge.applyVacationPreset).toHaveBeenCalledWith('christmas', year)
    expect(tileButtons('christmas')).toEqual(['Applying… (disabled)'])
    expect(buttonNamed('Save settings').disabled).toBe(true)
    const days = [{ date: `${year}-12-24`, label: 'Christmas vacation', preset_key: 'christmas' }, { date: `${year}-12-27`, label: 'Own day', preset_key: null }]
    await act(async () => answer({ ...settings, court_vacation_days: days }))
    expect(tileButtons('christmas')).toEqual([`Apply ${year}`, 'Remove'])
    expect(tileButtons('easter')).toEqual([`Apply ${year}`])
    expect(page()).toContain('2 court vacation day(s) configured.')
    bridge.removeVacationPreset.mockResolvedValue({ ...settings, court_vacation_days: [days[1]] })
    await act(async () => (tile('christmas').querySelectorAll('button')[1] as HTMLButtonElement).click())
    expect(bridge.removeVacationPreset).toHaveBeenCalledWith('christmas')
    expect(tileButtons('christmas')).toEqual([`Apply ${year}`])
    expect(page()).toContain('1 court vacation day(s) configured.')
  })

  it('a preset list that cannot be read leaves the card without presets and says nothing of it', async () => {
    await open(async () => settings, () => Promise.reject(reason))
    expect(page()).toContain('Irish court vacation days')
    expect(document.querySelector('[data-testid^="dd-preset-"]')).toBeNull()
    expect(toast.error).not.toHaveBeenCalled()
  })

  it('a save sends the offsets read from the text and an emptied exports path as none', async () => {
    await open(async () => ({ ...settings, default_exports_path: '/srv/exports' }))
    bridge.saveSettings.mockImplementation(async (sent: typeof settings) => sent)
    await enterValue(document.getElementById('dd-s-offsets') as HTMLInputElement, ' 14 , 7 ,x, 3d')
    await enterValue(document.getElementById('dd-s-exports') as HTMLInputElement, '')
    await act(async () => buttonNamed('Save settings').click())
    expect(bridge.saveSettings).toHaveBeenCalledWith({ ...settings, default_reminder_offsets: [14, 7, 3], default_exports_path: null })
    expect((document.getElementById('dd-s-offsets') as HTMLInputElement).value).toBe('14, 7, 3')
  })

  it('a profile other than the master sees the visibility text, no switch, and its save sends the restriction as loaded', async () => {
    who.isMaster = false
    try {
      await open(async () => settings)
      expect(page()).toContain('Diary visibility is configured by the master profile. Contact your practice administrator to change profile scoping.')
      expect(document.getElementById('dd-s-restrict')).toBeNull()
      bridge.saveSettings.mockImplementation(async (sent: typeof settings) => sent)
      await act(async () => buttonNamed('Save settings').click())
      expect(bridge.saveSettings).toHaveBeenCalledWith(settings)
    } finally {
      who.isMaster = true
    }
  })

  // A refusal of the back end comes as its plain words: each action says its
  // own words, the save with the reason beneath (it is refused for what was
  // typed, so the reason says what to change); the held record stays.
  it.each<[string, () => Promise<void>, string, { description: string }?]>([
    ['a save', async () => { bridge.saveSettings.mockRejectedValue(reason); await act(async () => buttonNamed('Save settings').click()) },
      'Failed to save settings', { description: reason }],
    ['an apply', async () => { bridge.applyVacationPreset.mockRejectedValue(reason); await act(async () => buttonNamed(`Apply ${new Date().getFullYear()}`).click()) },
      'Failed to apply preset'],
    ['a remove', async () => { bridge.removeVacationPreset.mockRejectedValue(reason); await act(async () => buttonNamed('Remove').click()) },
      'Failed to remove preset'],
  ])('%s refused says the page\'s own words', async (_what, act_, words, beneath) => {
    const days = [{ date: '2026-12-24', label: 'Christmas vacation', preset_key: 'christmas' }]
    await open(async () => ({ ...settings, court_vacation_days: days }), async () => presets.slice(0, 1))
    await act_()
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledTimes(1))
    expect(toast.error).toHaveBeenCalledWith(...(beneath ? [words, beneath] : [words]))
    expect(page()).toContain('1 court vacation day(s) configured.')
  })
})
