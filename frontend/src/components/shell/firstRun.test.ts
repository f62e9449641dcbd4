import { describe, expect, it } from 'vitest'
import { pathWords } from '../../lib/platformWords'
import { makeDefaultAppSettings } from '../../lib/settings'
import { settingsAfterSetup, setupSummary } from './FirstRunSetupDialog'

const base = () => {
  const s = makeDefaultAppSettings()
  s.sync.folder_path = '/home/a/OneDrive/Firm'
  s.data_safety.folder_path = '/home/a/Vault'
  s.firm.city = 'Cork'
  return s
}
const choices = { firmName: '   ', exportFolder: ' /x/exports ', vaultFolder: '', cloudOn: false, cloudFolder: '/y', mode: 'real' as const }

describe('settings written by the first-run setup', () => {
  it('saves a blank firm name as "Your firm name" and keeps the other firm fields', () => {
    const s = settingsAfterSetup(base(), choices)
    expect(s.firm.firm_name).toBe('Your firm name')
    expect(s.firm.city).toBe('Cork')
    expect(s.export).toEqual({ folder_path: '/x/exports' })
  })
  it('keeps an existing sync folder when the cloud switch is off, and records the switch', () => {
    const s = settingsAfterSetup(base(), choices)
    expect(s.cloud_sync_enabled).toBe(false)
    expect(s.sync.folder_path).toBe('/home/a/OneDrive/Firm')
    expect(settingsAfterSetup(base(), { ...choices, cloudOn: true, cloudFolder: ' /z ' }).sync.folder_path).toBe('/z')
  })
  it('turns data safety on, keeping the stored vault when none was chosen', () => {
    const s = settingsAfterSetup(base(), choices)
    expect(s.data_safety.enabled).toBe(true)
    expect(s.data_safety.folder_path).toBe('/home/a/Vault')
  })
  // A folder left blank is stored as none, trimmed otherwise; a blank cloud
  // folder with the switch on is none too, not the folder stored before.
  it.each<[string, Partial<typeof choices>, (s: ReturnType<typeof base>) => unknown, unknown]>([
    ['an export folder of blanks', { exportFolder: '   ' }, (s) => s.export, { folder_path: null }],
    ['a cloud folder of blanks with the switch on', { cloudOn: true, cloudFolder: '  ' }, (s) => s.sync.folder_path, null],
    ['a vault folder chosen', { vaultFolder: ' /v/Safe ' }, (s) => s.data_safety.folder_path, '/v/Safe'],
  ])('%s', (_, change, read, expected) => {
    expect(read(settingsAfterSetup(base(), { ...choices, ...change }))).toEqual(expected)
  })
  it('stores no vault folder when none was chosen or stored, and leaves the other sections alone', () => {
    const current = base()
    current.data_safety.folder_path = null
    current.appearance.theme = 'dark'
    const s = settingsAfterSetup(current, choices)
    expect(s.data_safety.folder_path).toBeNull()
    expect(s.data_safety.keep_versions).toBe(current.data_safety.keep_versions)
    expect(s.appearance).toEqual(current.appearance)
    expect(s.tools).toEqual(current.tools)
  })
  it('hides the demonstration prompts in real mode only', () => {
    expect(settingsAfterSetup(base(), choices).demo.hide_demo_ui).toBe(true)
    expect(settingsAfterSetup(base(), { ...choices, mode: 'explore' }).demo.hide_demo_ui).toBe(false)
  })
})

describe('what the finished setup says it did', () => {
  const vaultReady = { ready: true as const, path: '/home/a/Documents/Tollbrae' }
  it('names the safety folder only when it was created', () => {
    expect(setupSummary('real', { vault: vaultReady, demo: 'not-asked' })).toEqual([`Demo prompts are off. Your data safety folder is ready in ${pathWords.fileManager}.`])
    expect(setupSummary('real', { vault: { ready: false, reason: 'IO error: Permission denied' }, demo: 'not-asked' })).toEqual(['Demo prompts are off.', 'The data safety folder is not set up yet: IO error: Permission denied'])
    expect(setupSummary('explore', { vault: { ready: false, reason: 'IO error: Permission denied' }, demo: 'loaded' })[1]).toBe('The data safety folder is not set up yet: IO error: Permission denied')
  })
  it('says the demonstration files are ready once loaded', () => {
    expect(setupSummary('explore', { vault: vaultReady, demo: 'loaded' })).toEqual(['Demo client files are ready. Use the guided tour or jump straight into work.'])
  })
})
