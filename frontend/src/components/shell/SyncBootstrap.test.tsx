// The start-up sync's notice: on a desktop window only a run that moved
// something is told, at phone width every run is, and a failed run says
// nothing; one run per run of the application.
import { act } from 'react'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { SyncImportSummary, SyncState } from '../../api/sync'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), info: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ triggerSync: vi.fn() }))
const layout = vi.hoisted(() => ({ mobile: false, folder: ' /shared/Tollbrae ' }))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/sync', () => api)
vi.mock('../../lib/tools', () => ({ useIsMobile: () => layout.mobile }))
vi.mock('../../providers/ProfileProvider', () => ({ useProfile: () => ({ session: { profileId: 'p1', isMaster: false } }) }))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ loaded: true, settings: { cloud_sync_enabled: true, sync: { folder_path: layout.folder } } }),
}))
import { SYNC_BOOTSTRAP_KEY, SyncBootstrap } from './SyncBootstrap'

const { screen } = screenEachTest()

const nothing: SyncImportSummary = { matters_imported: 0, matters_skipped: 0, matters_deleted: 0, data_files_written: 0, export_files_copied: 0, skipped: [] }

function answer(summary: Partial<SyncImportSummary>): SyncState {
  return { enabled: true, status: 'idle', last_synced_at: '2027-01-01T09:00:00Z', pending_changes: 0, error_message: null, last_import_summary: { ...nothing, ...summary } }
}

async function start(run: Promise<SyncState>) {
  api.triggerSync.mockReturnValue(run)
  await act(async () => screen.root.render(<SyncBootstrap />))
  await act(async () => {
    await run.catch(() => undefined)
  })
}

describe('the start-up sync', () => {
  beforeEach(() => {
    sessionStorage.clear()
    layout.mobile = false
    layout.folder = ' /shared/Tollbrae '
  })

  const cases: { name: string; mobile: boolean; run: () => Promise<SyncState>; info?: string; success?: string }[] = [
    { name: 'a desktop run that moved something tells it', mobile: false, run: async () => answer({ matters_imported: 1, export_files_copied: 2 }), info: 'Sync complete — 1 matter imported, 2 exports copied' },
    { name: 'a desktop run that only found matters up to date says nothing', mobile: false, run: async () => answer({ matters_skipped: 3 }) },
    { name: 'at phone width a run that moved nothing is told all the same', mobile: true, run: async () => answer({}), success: 'Sync complete — already up to date' },
    { name: 'a failed run says nothing', mobile: true, run: async () => Promise.reject(new Error('IO error: folder gone')) },
  ]
  it.each(cases)('$name', async ({ mobile, run, info, success }) => {
    layout.mobile = mobile
    await start(run())
    expect(api.triggerSync).toHaveBeenCalledTimes(1)
    expect(toast.info.mock.calls).toEqual(info ? [[info]] : [])
    expect(toast.success.mock.calls).toEqual(success ? [[success]] : [])
    expect(toast.error).not.toHaveBeenCalled()
  })

  it('runs once per run of the application', async () => {
    sessionStorage.setItem(SYNC_BOOTSTRAP_KEY, '1')
    await start(Promise.resolve(answer({ matters_imported: 1 })))
    expect(api.triggerSync).not.toHaveBeenCalled()
  })

  // A web view that refuses session storage: the run is still started once,
  // however often the start-up check runs again (a change of window width, a
  // sign-out and sign-in). The page remembers it from then on, so this is
  // the one case of the file that refuses the storage.
  it('with session storage that cannot be read it still runs once', async () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => { throw new DOMException('denied', 'SecurityError') })
    try {
      await start(Promise.resolve(answer({ matters_imported: 1 })))
      layout.mobile = true
      await act(async () => screen.root.render(<SyncBootstrap />))
      await act(async () => screen.root.render(null))
      await act(async () => screen.root.render(<SyncBootstrap />))
      expect(api.triggerSync).toHaveBeenCalledTimes(1)
    } finally {
      spy.mockRestore()
    }
  })

  // Sync switched on with no folder yet: nothing to run, and the run is
  // still owed once a folder is chosen.
  it.each(['', '   '])('with cloud sync on and the folder %j starts nothing and keeps the key unset', async (folder) => {
    layout.folder = folder
    await start(Promise.resolve(answer({ matters_imported: 1 })))
    expect(api.triggerSync).not.toHaveBeenCalled()
    expect(sessionStorage.getItem(SYNC_BOOTSTRAP_KEY)).toBeNull()
  })
})
