import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { makeDefaultAppSettings } from '../../lib/settings'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({
  getSyncState: vi.fn(),
  graphGetStatus: vi.fn(),
  graphSyncNow: vi.fn(),
  graphStartDeviceLogin: vi.fn(),
  graphPollDeviceLogin: vi.fn(),
  triggerSync: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
// The back end's events, sent by the test as the back end would.
const events = vi.hoisted(() => ({ handlers: new Map<string, Set<(e: { event: string; payload: unknown }) => void>>() }))
vi.mock('../../api/bridge', async (original) => ({
  ...(await original<object>()),
  listen: (name: string, handler: (e: { event: string; payload: unknown }) => void) => {
    const set = events.handlers.get(name) ?? new Set()
    events.handlers.set(name, set.add(handler))
    return () => void set.delete(handler)
  },
}))
const emit = (name: string, payload: unknown) => { for (const h of [...(events.handlers.get(name) ?? [])]) h({ event: name, payload }) }
vi.mock('../../api/sync', async (original) => ({ ...(await original<object>()), ...api }))
// Each poll follows the last at once: the test waits for what the page shows, not for the interval.
vi.mock('../../lib/sync', async (original) => ({ ...(await original<object>()), devicePollMs: () => 0 }))
vi.mock('../../api/dataSafety', async (original) => ({ ...(await original<object>()), detectOnedriveSyncFolder: vi.fn(async () => null) }))
const settings = vi.hoisted(() => ({ current: {} as Record<string, unknown>, update: vi.fn(async (_change: (s: Record<string, unknown>) => Record<string, unknown>): Promise<unknown> => undefined) }))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: settings.current, updateSettings: settings.update }),
}))
const chosenFolder = vi.hoisted(() => ({ chooseFolder: vi.fn(async (_start: string): Promise<string | null> => null) }))
vi.mock('../../lib/fileChooser', async (original) => ({ ...(await original<object>()), ...chosenFolder }))
import { CloudSyncTab, MobileSyncCard } from './CloudSyncTab'

const { screen } = screenEachTest()

const clientId = '6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d'
const syncState = (pending: number) => ({ enabled: false, status: 'disabled', last_synced_at: null, pending_changes: pending, error_message: null, last_import_summary: null })
const graphStatus = (connected: boolean) => ({ enabled: connected, connected, account_email: connected ? 'ann@firm.ie' : null, last_synced_at: null, remote_path: 'Tollbrae/qbr-data' })

async function showTab(graphEnabled: boolean, cloudOn = false) {
  const base = makeDefaultAppSettings()
  settings.current = { ...base, cloud_sync_enabled: cloudOn, sync: { ...base.sync, graph_enabled: graphEnabled, graph_client_id: clientId } }
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
  await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><CloudSyncTab /></QueryClientProvider></MemoryRouter>))
}
const text = () => document.body.textContent ?? ''
const buttonsNamed = (label: string) => [...document.body.querySelectorAll('button')].filter((b) => b.textContent?.trim() === label)

// The identity platform keeps the sign-in open through a poll that failed
// (a timeout, an answer that could not be read), and so does the program:
// the page goes on asking, so a sign-in finished in the browser connects.
describe('the Microsoft 365 sign-in', () => {
  it('goes on polling after a poll fails, telling the failure once, and connects', async () => {
    api.getSyncState.mockResolvedValue(syncState(0))
    api.graphGetStatus.mockResolvedValueOnce(graphStatus(false)).mockResolvedValue(graphStatus(true))
    api.graphStartDeviceLogin.mockResolvedValue({ user_code: 'ABCD-1234', verification_uri: 'https://microsoft.com/devicelogin', message: 'Enter ABCD-1234', expires_in: 900, interval: 5 })
    api.graphPollDeviceLogin
      .mockRejectedValueOnce('Token poll failed: Timeout was reached')
      .mockRejectedValueOnce('Invalid token response: expected value at line 1 column 1')
      .mockResolvedValueOnce({ status: 'pending', account_email: null, error_message: null })
      .mockResolvedValue({ status: 'success', account_email: 'ann@firm.ie', error_message: null })
    await showTab(false)
    await vi.waitFor(() => expect(buttonsNamed('Connect')).toHaveLength(1))
    await act(async () => buttonsNamed('Connect')[0].click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Connected as ann@firm.ie'))
    expect(api.graphPollDeviceLogin).toHaveBeenCalledTimes(4)
    expect(toast.error).toHaveBeenCalledTimes(1)
    await vi.waitFor(() => expect(text()).toContain('Disconnect'))
    expect(text()).not.toContain('ABCD-1234')
  })

  // The back end answers "no_pending" (with its own words) when it holds no
  // sign-in: like "pending", that is no end of the sign-in and says nothing.
  it.each(['pending', 'no_pending'])('keeps polling without a message on "%s"', async (status) => {
    api.getSyncState.mockResolvedValue(syncState(0))
    api.graphGetStatus.mockReset().mockResolvedValueOnce(graphStatus(false)).mockResolvedValue(graphStatus(true))
    api.graphStartDeviceLogin.mockResolvedValue({ user_code: 'WXYZ-5678', verification_uri: 'https://microsoft.com/devicelogin', message: 'Enter WXYZ-5678', expires_in: 900, interval: 5 })
    api.graphPollDeviceLogin.mockReset()
      .mockResolvedValueOnce({ status, account_email: null, error_message: 'No device login in progress — click Connect first.' })
      .mockResolvedValueOnce({ status, account_email: null, error_message: 'No device login in progress — click Connect first.' })
      .mockResolvedValue({ status: 'success', account_email: 'ann@firm.ie', error_message: null })
    toast.success.mockClear()
    toast.error.mockClear()
    await showTab(false)
    await vi.waitFor(() => expect(buttonsNamed('Connect')).toHaveLength(1))
    await act(async () => buttonsNamed('Connect')[0].click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Connected as ann@firm.ie'))
    expect(api.graphPollDeviceLogin).toHaveBeenCalledTimes(3)
    expect(toast.error).not.toHaveBeenCalled()
  })
})

// A OneDrive run that stops part-way keeps what it delivered: the changes it
// sent are processed, so the page must stop counting them as pending.
describe('the OneDrive "Sync now"', () => {
  it('reads the sync status again when the run fails part-way', async () => {
    api.getSyncState.mockResolvedValueOnce(syncState(3)).mockResolvedValue(syncState(1))
    api.graphGetStatus.mockResolvedValue(graphStatus(true))
    api.graphSyncNow.mockRejectedValue('OneDrive upload failed for Tollbrae/qbr-data/matters/m2.json: quota exceeded')
    await showTab(true)
    await vi.waitFor(() => expect(text()).toContain('3 pending'))
    const syncNow = () => buttonsNamed('Sync now')
    await vi.waitFor(() => expect(syncNow()[1]?.disabled).toBe(false))
    await act(async () => syncNow()[1].click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    await vi.waitFor(() => expect(text()).toContain('1 pending'))
    expect(text()).not.toContain('3 pending')
  })

  it('counts what it moved with their thousands grouped', async () => {
    api.getSyncState.mockResolvedValue(syncState(0))
    api.graphGetStatus.mockResolvedValue(graphStatus(true))
    api.graphSyncNow.mockResolvedValue({ files_uploaded: 12500, files_downloaded: 1001 })
    await showTab(true)
    const syncNow = () => buttonsNamed('Sync now')
    await vi.waitFor(() => expect(syncNow()[1]?.disabled).toBe(false))
    await act(async () => syncNow()[1].click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('OneDrive sync complete — uploaded 12,500, downloaded 1,001'))
  })
})

describe('the sync status', () => {
  it('counts the pending changes with their thousands grouped', async () => {
    api.getSyncState.mockResolvedValue(syncState(1250))
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    await showTab(false)
    await vi.waitFor(() => expect(text()).toContain('1,250 pending'))
  })

  // A settings save with sync on queues a change and the back end says so.
  it.each([
    ['sync-outbox-changed', 1],
    ['sync-state-changed', { enabled: true, status: 'syncing', last_synced_at: null, pending_changes: 1, error_message: null }],
  ])('reads the sync status again on the back end\'s "%s"', async (name, payload) => {
    const on = (pending: number) => ({ ...syncState(pending), enabled: true, status: pending > 0 ? 'syncing' : 'idle' })
    api.getSyncState.mockReset().mockResolvedValueOnce(on(0)).mockResolvedValue(on(1))
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    await showTab(false)
    await vi.waitFor(() => expect(text()).toContain('Up to date'))
    await act(async () => emit(name, payload))
    await vi.waitFor(() => expect(text()).toContain('1 pending'))
    expect(text()).toContain('Syncing')
  })
})

describe('the folder mirror\'s "Sync now"', () => {
  // A first run into a firm's folder can leave a great many aside.
  it('counts the matters it left aside with their thousands grouped', async () => {
    const on = { ...syncState(0), enabled: true, status: 'idle' }
    const skipped = Array.from({ length: 1200 }, (_, i) => ({ matter_id: `m${i}`, title: `Lease of Unit ${i}`, reason: 'Changed on both sides.' }))
    const summary = { matters_imported: 0, matters_skipped: 1200, matters_deleted: 0, data_files_written: 0, export_files_copied: 0, skipped }
    api.getSyncState.mockResolvedValue(on)
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    api.triggerSync.mockResolvedValue({ ...on, last_synced_at: '2025-03-01T10:00:00Z', last_import_summary: summary })
    await showTab(false, true)
    const syncNow = () => buttonsNamed('Sync now')
    await vi.waitFor(() => expect(syncNow()[0]?.disabled).toBe(false))
    await act(async () => syncNow()[0].click())
    await vi.waitFor(() => expect(document.querySelector('[data-testid="sync-left-aside"] p')?.textContent).toBe('1,200 matters were not synced in the last run'))
  })
})

describe('the backup in the sync folder', () => {
  // The switch has no run of its own: it rides on the sync, which the help says.
  it('tells under its switch when the backup is made', async () => {
    api.getSyncState.mockResolvedValue(syncState(0))
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    await showTab(false)
    const label = document.querySelector('[data-testid="remote-backup-card"] label[for="remote-backup-on"]')
    expect(label?.textContent).toBe('Copy a backup into the sync folder')
    expect(label?.nextElementSibling?.textContent).toBe('Runs on each sync when cloud sync is on.')
  })
})

// A sync folder saved while sync is on is a change waiting in the outbox:
// the companion's card reads the status again, as it does when sync is switched.
describe("the companion's sync card", () => {
  it('reads the sync status again when the stored sync folder changes', async () => {
    const base = makeDefaultAppSettings()
    const withFolder = (folder: string | null) => ({ ...base, cloud_sync_enabled: true, sync: { ...base.sync, folder_path: folder } })
    const on = (pending: number) => ({ ...syncState(pending), enabled: true, status: pending > 0 ? 'syncing' : 'idle' })
    api.getSyncState.mockResolvedValueOnce(on(0)).mockResolvedValue(on(1))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const show = () => act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><MobileSyncCard /></QueryClientProvider></MemoryRouter>))
    settings.current = withFolder(null)
    await show()
    await vi.waitFor(() => expect(text()).toContain('Up to date'))
    settings.current = withFolder('/home/ann/OneDrive/Tollbrae')
    await show()
    await vi.waitFor(() => expect(text()).toContain('1 pending'))
    expect(text()).toContain('Syncing')
  })

  // With sync off there is nothing to pull from; with it on, a blank folder
  // leaves the button to say what is missing.
  it.each([
    [false, '/home/ann/OneDrive/Tollbrae', true],
    [false, null, true],
    [true, '/home/ann/OneDrive/Tollbrae', false],
    [true, null, false],
  ])('with cloud sync %s and the folder %j, "Pull now" is disabled: %s', async (cloudOn, folder, disabled) => {
    const base = makeDefaultAppSettings()
    settings.current = { ...base, cloud_sync_enabled: cloudOn, sync: { ...base.sync, folder_path: folder } }
    api.getSyncState.mockResolvedValue({ ...syncState(0), enabled: cloudOn, status: cloudOn ? 'idle' : 'disabled' })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><MobileSyncCard /></QueryClientProvider></MemoryRouter>))
    await vi.waitFor(() => expect(text()).toContain(cloudOn ? 'Up to date' : 'Disabled'))
    const [pull] = buttonsNamed('Pull now')
    expect(pull.disabled).toBe(disabled)
  })
})

// "Browse" stores the chosen folder at once; a store that was refused is told
// as the failure it is, never as "Sync folder updated".
describe('the sync folder "Browse"', () => {
  it.each([
    { store: 'stored', success: ['Sync folder updated'], error: [] as string[] },
    { store: 'refused', success: [] as string[], error: ['Failed to choose folder'] },
  ])('tells a folder $store as such', async ({ store, success, error }) => {
    api.getSyncState.mockResolvedValue(syncState(0))
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    chosenFolder.chooseFolder.mockResolvedValueOnce('/home/ann/OneDrive/Tollbrae')
    settings.update.mockImplementationOnce(async (change) => {
      if (store === 'refused') throw new Error('The settings could not be written: disk full')
      return change(settings.current)
    })
    toast.success.mockClear()
    toast.error.mockClear()
    await showTab(false)
    await act(async () => buttonsNamed('Browse')[0].click())
    await vi.waitFor(() => expect(toast.success.mock.calls.length + toast.error.mock.calls.length).toBeGreaterThan(0))
    expect(settings.update).toHaveBeenCalled()
    expect(toast.success.mock.calls.map((c) => c[0])).toEqual(success)
    expect(toast.error.mock.calls.map((c) => c[0])).toEqual(error)
  })
})

// The sign-in and the companion's pull store what was just typed before they
// run; when that store is refused they do not run on the value stored before
// (another folder, another application ID) but tell the failure.
describe('a run started while a typed field waits to be stored', () => {
  const typeInto = async (id: string, text: string) => {
    const input = document.getElementById(id) as HTMLInputElement
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text)
      input.dispatchEvent(new Event('input', { bubbles: true }))
    })
  }
  it.each([
    { run: 'the pull', field: 'mobile_sync_folder', text: '/home/ann/OneDrive/Firm', button: 'Pull now', action: api.triggerSync, failure: 'Sync failed' },
    { run: 'the Microsoft sign-in', field: 'graph_client_id', text: '0a1b2c3d-0000-4a5b-9c8d-1234567890ab', button: 'Connect', action: api.graphStartDeviceLogin, failure: 'Failed to start Microsoft sign-in' },
  ])('does not start $run when the store is refused', async ({ field, text: typed, button, action, failure }) => {
    api.getSyncState.mockResolvedValue({ ...syncState(0), enabled: true, status: 'idle' })
    api.graphGetStatus.mockResolvedValue(graphStatus(false))
    api.triggerSync.mockReset().mockResolvedValue({ ...syncState(0), enabled: true, status: 'idle' })
    api.graphStartDeviceLogin.mockReset().mockResolvedValue({ user_code: 'ABCD-1234', verification_uri: 'https://microsoft.com/devicelogin', message: 'Enter ABCD-1234', expires_in: 900, interval: 5 })
    settings.update.mockReset().mockRejectedValue(new Error('The settings could not be written: disk full'))
    toast.success.mockClear()
    toast.error.mockClear()
    const base = makeDefaultAppSettings()
    settings.current = { ...base, cloud_sync_enabled: true, sync: { ...base.sync, folder_path: '/home/ann/OneDrive/Old', graph_client_id: clientId } }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const Shown = field === 'mobile_sync_folder' ? MobileSyncCard : CloudSyncTab
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><Shown /></QueryClientProvider></MemoryRouter>))
    await typeInto(field, typed)
    await act(async () => buttonsNamed(button)[0].click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls[0][0]).toBe(failure)
    expect(action).not.toHaveBeenCalled()
    expect(toast.success).not.toHaveBeenCalled()
    settings.update.mockReset().mockResolvedValue(undefined)
  })
})
