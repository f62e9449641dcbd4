import { act } from 'react'
import { renderToString } from 'react-dom/server'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../lib/testRoot'

const api = vi.hoisted(() => ({ getSettings: vi.fn(), getBranding: vi.fn(), saveSettings: vi.fn(), saveBranding: vi.fn() }))
vi.mock('../api/settings', async (actual) => ({ ...(await actual<typeof import('../api/settings')>()), ...api }))
import { NOT_LOADED_TEXT, SettingsProvider, useAppSettings, useSettingsDraft } from './SettingsProvider'
import { ThemeProvider, useTheme } from './ThemeProvider'
import { useNewMatterWizard } from '../components/matters/NewMatterDialog'

const { screen } = screenEachTest()

let seen: ReturnType<typeof useAppSettings>
let draft: ReturnType<typeof useSettingsDraft>
function Probe() {
  seen = useAppSettings()
  draft = useSettingsDraft()
  return null
}

const typeFirmName = (firm_name: string) => act(() => draft.edit((d) => ({ ...d, firm: { ...d.firm, firm_name } })))

// The page as a browser hides it: the state first, then the event.
async function hidePage() {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
  try {
    await act(async () => document.dispatchEvent(new Event('visibilitychange')))
  } finally {
    delete (document as { visibilityState?: unknown }).visibilityState
  }
}

async function renderProvider() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () =>
    screen.root.render(
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <SettingsProvider>
            <Probe />
          </SettingsProvider>
        </ThemeProvider>
      </QueryClientProvider>,
    ),
  )
}

describe('the settings provider', () => {
  // Two cards of one page save the document at once: the second change is
  // made of the copy the first save stored, never of the copy both cards read.
  it('saves one after another, each change made of the copy the save before it stored', async () => {
    let stored: Record<string, unknown> = { firm: { firm_name: 'Kesterby', phone: '' }, data_safety: { keep_versions: 30 } }
    api.getSettings.mockImplementation(async () => stored)
    api.getBranding.mockResolvedValue({})
    const answers: Array<() => void> = []
    api.saveSettings.mockImplementation((sent: Record<string, unknown>) => new Promise((resolve) => answers.push(() => resolve((stored = sent)))))
    await renderProvider()
    await vi.waitFor(() => expect(seen.loaded).toBe(true))
    const saves: Promise<unknown>[] = []
    await act(async () => {
      saves.push(seen.updateSettings((s) => ({ ...s, firm: { ...s.firm, phone: '021 455 0142' } })))
      saves.push(seen.updateSettings((s) => ({ ...s, data_safety: { ...s.data_safety, keep_versions: 12 } })))
    })
    await vi.waitFor(() => expect(answers).toHaveLength(1))
    await act(async () => answers[0]())
    await vi.waitFor(() => expect(answers).toHaveLength(2))
    await act(async () => {
      answers[1]()
      await Promise.all(saves)
    })
    expect(stored).toMatchObject({ firm: { firm_name: 'Kesterby', phone: '021 455 0142' }, data_safety: { keep_versions: 12 } })
    await vi.waitFor(() => expect(seen.settings).toMatchObject({ firm: { phone: '021 455 0142' }, data_safety: { keep_versions: 12 } }))
  })

  // Signing in to Microsoft 365 in the back end, or a save in another
  // window, changes the document outside this page's cache.
  it('makes a change of the copy stored when its save goes out, not of the one first read', async () => {
    let stored: Record<string, unknown> = { sync: { graph_enabled: false }, demo: { hide_demo_ui: false } }
    api.getSettings.mockImplementation(async () => stored)
    api.getBranding.mockResolvedValue({})
    api.saveSettings.mockImplementation(async (sent: Record<string, unknown>) => (stored = sent))
    await renderProvider()
    await vi.waitFor(() => expect(seen.loaded).toBe(true))
    stored = { ...stored, sync: { graph_enabled: true } }
    await act(async () => { await seen.updateSettings((s) => ({ ...s, demo: { ...s.demo, hide_demo_ui: true } })) })
    expect(stored).toMatchObject({ sync: { graph_enabled: true }, demo: { hide_demo_ui: true } })
  })

  // The page reloaded while a save is still reading the stored copy and an
  // edit after it waits: the leaving save goes at once with both edits, and
  // the earlier save, answered later, does not send its older firm name after it.
  it('sends every edit at once when the page is left during a save, and the save before it does not store its older copy after', async () => {
    let stored: Record<string, unknown> = { firm: { firm_name: 'Kesterby', phone: '' } }
    // Reads answer at once, or, while held, when let go.
    let held = false
    const reads: Array<() => void> = []
    api.getSettings.mockImplementation(() => (held ? new Promise((resolve) => reads.push(() => resolve(stored))) : Promise.resolve(stored)))
    api.getBranding.mockResolvedValue({})
    api.saveSettings.mockImplementation(async (sent: Record<string, unknown>) => (stored = sent))
    await renderProvider()
    await vi.waitFor(() => expect(draft.value?.firm.firm_name).toBe('Kesterby'))
    held = true
    typeFirmName('Kesterby &')
    let first!: Promise<unknown>
    await act(async () => { first = draft.saveNow() })
    await vi.waitFor(() => expect(reads).toHaveLength(1))
    typeFirmName('Kesterby & Co')
    await act(async () => window.dispatchEvent(new Event('pagehide')))
    await vi.waitFor(() => expect(api.saveSettings).toHaveBeenCalledTimes(1))
    expect(api.saveSettings.mock.calls[0]).toEqual([expect.objectContaining({ firm: expect.objectContaining({ firm_name: 'Kesterby & Co', phone: '' }) }), { keepalive: true }])
    await act(async () => {
      held = false
      reads.forEach((answer) => answer())
      await first
    })
    await vi.waitFor(() => expect(draft.status).toBe('saved'))
    expect(stored).toMatchObject({ firm: { firm_name: 'Kesterby & Co' } })
    expect(draft.value?.firm.firm_name).toBe('Kesterby & Co')
  })

  // Another window stored a phone number after this page read the document;
  // a firm name typed here and the tab switched away sends the name, not the
  // page's older copy of the phone.
  it('keeps a field another window stored when an edit is saved as the page is hidden', async () => {
    let stored: Record<string, unknown> = { firm: { firm_name: 'Kesterby', phone: '' } }
    api.getSettings.mockImplementation(async () => stored)
    api.getBranding.mockResolvedValue({})
    api.saveSettings.mockImplementation(async (sent: Record<string, unknown>) => (stored = sent))
    await renderProvider()
    await vi.waitFor(() => expect(draft.value?.firm.firm_name).toBe('Kesterby'))
    stored = { firm: { firm_name: 'Kesterby', phone: '021 455 0142' } }
    typeFirmName('Kesterby & Co')
    await hidePage()
    await vi.waitFor(() => expect(api.saveSettings).toHaveBeenCalledTimes(1))
    expect(stored).toMatchObject({ firm: { firm_name: 'Kesterby & Co', phone: '021 455 0142' } })
  })

  // The branding is answered with its footer filled from the firm details:
  // a colour changed on a copy filled before the firm was renamed sends back
  // the footer as filled now, and the copy on screen is read again when the
  // firm details change.
  it('sends a branding edit over the branding read afresh, and reads it again when the firm details change', async () => {
    let firm = { firm_name: 'Kesterby' }
    let settingsStored: Record<string, unknown> = { firm }
    const filled = () => ({ primary_color: '#1e3a5f', secondary_color: '#64748b', letterhead_footer: `${firm.firm_name} · Cork` })
    api.getSettings.mockImplementation(async () => settingsStored)
    api.getBranding.mockImplementation(async () => filled())
    api.saveSettings.mockImplementation(async (sent: Record<string, unknown>) => (settingsStored = sent))
    api.saveBranding.mockImplementation(async (sent: Record<string, unknown>) => sent)
    await renderProvider()
    await vi.waitFor(() => expect(seen.loaded).toBe(true))
    const edited = seen.branding
    firm = { firm_name: 'Ó Briain & Co' }
    await act(async () => { await seen.updateBranding({ ...edited, secondary_color: '#aa3300' }, edited) })
    expect(api.saveBranding.mock.lastCall?.[0]).toMatchObject({ secondary_color: '#aa3300', letterhead_footer: 'Ó Briain & Co · Cork' })
    firm = { firm_name: 'Lane Solicitors' }
    await act(async () => { await seen.updateSettings((s) => ({ ...s, firm: { ...s.firm, ...firm } })) })
    await vi.waitFor(() => expect(seen.branding.letterhead_footer).toBe('Lane Solicitors · Cork'))
  })

  // Either read failing is reported in the console in the same words, and no
  // save goes out: the defaults on screen would be written over the firm's document.
  it.each([
    ['the settings', () => api.getSettings.mockRejectedValue('disk gone')],
    ['the branding', () => api.getBranding.mockRejectedValue('disk gone')],
  ])('a failed first read of %s is logged and refuses every save', async (_which, fail) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    try {
      api.getSettings.mockResolvedValue({ appearance: { theme: 'light' } })
      api.getBranding.mockResolvedValue({ primary_color: '#1e3a5f' })
      fail()
      await renderProvider()
      await vi.waitFor(() => expect(seen.loading).toBe(false))
      expect(logged).toHaveBeenCalledWith('Failed to load settings:', 'disk gone')
      await expect(seen.updateSettings((s) => s)).rejects.toBe(NOT_LOADED_TEXT)
      await expect(seen.updateBranding(seen.branding)).rejects.toBe(NOT_LOADED_TEXT)
      expect(api.saveSettings).not.toHaveBeenCalled()
      expect(api.saveBranding).not.toHaveBeenCalled()
    } finally {
      logged.mockRestore()
    }
  })

  // A screen drawn outside the provider it reads from is a wiring mistake,
  // named at once rather than left to show defaults.
  it.each([
    ['useTheme', useTheme, 'useTheme must be used within ThemeProvider'],
    ['useAppSettings', useAppSettings, 'useAppSettings must be used within SettingsProvider'],
    ['useNewMatterWizard', useNewMatterWizard, 'useNewMatterWizard must be used within NewMatterProvider'],
  ])('%s outside its provider says which provider it needs', (_name, hook, text) => {
    function Outside() {
      hook()
      return null
    }
    expect(() => renderToString(<Outside />)).toThrow(text)
  })
})
