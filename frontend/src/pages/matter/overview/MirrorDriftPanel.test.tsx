// "Keep local copy" on a matter in conflict with the sync folder's copy: the
// run is asked to keep this matter's copy, and the toast says what came of it
// (pushed, nothing written, or the conflict still there with the reason).
// Besides: a drift that cannot be read, one without a conflict, and a
// matter with no copy in the folder at all.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
const sync = vi.hoisted(() => ({ getMatterMirrorDrift: vi.fn(), pullMatterFromMirror: vi.fn(), triggerSync: vi.fn() }))
vi.mock('../../../api/sync', () => sync)
import { MirrorDriftPanel } from './SharedFactsPanels'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root; host?: HTMLDivElement } = {}
mountEachTest((root, host) => Object.assign(on, { root, host }))

const drift = (conflict: boolean, recommendation: string) => ({
  has_mirror: true, has_conflict: conflict, local_updated_at: null, mirror_updated_at: null,
  local_sync_version: 4, mirror_sync_version: 4, mirror_would_win: false, recommendation,
})
const summary = (written: number) => ({
  enabled: true, status: 'idle', last_synced_at: null, pending_changes: 0, error_message: null,
  last_import_summary: { matters_imported: 0, matters_skipped: 0, matters_deleted: 0, data_files_written: written, export_files_copied: 0, skipped: [] },
})
// Lets the queries and the click's work run to their end (a state, not a time).
async function until(condition: () => boolean) {
  for (let i = 0; i < 100 && !condition(); i++) await act(async () => { await new Promise((r) => setTimeout(r, 0)) })
  return condition()
}
const keepButton = () => [...on.host!.querySelectorAll('button')].find((b) => b.textContent === 'Keep local copy')

beforeEach(() => {
  for (const f of [...Object.values(toast), ...Object.values(sync)]) f.mockReset()
})

describe('Keep local copy', () => {
  it.each([
    ['pushed', drift(false, 'Local and mirror are aligned.'), 1, 'success', 'Synced — local copy pushed to folder'],
    ['nothing written', drift(false, 'Local and mirror are aligned.'), 0, 'info', 'Sync ran, but no file was written to the sync folder'],
    ['still in conflict', drift(true, 'Mirror is newer — pull from mirror or sync now to merge.'), 0, 'error',
      'The local copy was not pushed: Mirror is newer — pull from mirror or sync now to merge.'],
  ] as const)('%s', async (_name, after, written, kind, text) => {
    sync.getMatterMirrorDrift.mockResolvedValueOnce(drift(true, 'Local is newer — sync now to push your changes to the folder.')).mockResolvedValue(after)
    sync.triggerSync.mockResolvedValue(summary(written))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => keepButton() !== undefined)).toBe(true)
    await act(async () => keepButton()!.click())
    expect(await until(() => toast[kind].mock.calls.length > 0)).toBe(true)
    expect(sync.triggerSync).toHaveBeenCalledWith('m1')
    expect(toast[kind]).toHaveBeenCalledWith(text)
    for (const other of ['success', 'info', 'error'] as const) if (other !== kind) expect(toast[other]).not.toHaveBeenCalled()
  })
})

// A refused pull or sync reads as the back end's reason; the action's own
// words stand in only when no reason came back.
describe('a failed action', () => {
  const button = (name: string) => [...on.host!.querySelectorAll('button')].find((b) => b.textContent === name)
  it.each([
    ['Use mirror copy', 'pullMatterFromMirror', 'Cloud sync folder is not configured — set it in Settings → Sync.', 'Cloud sync folder is not configured — set it in Settings → Sync.'],
    ['Use mirror copy', 'pullMatterFromMirror', '', 'Pull failed'],
    ['Keep local copy', 'triggerSync', 'Cloud sync is disabled', 'Cloud sync is disabled'],
    ['Keep local copy', 'triggerSync', '', 'Sync failed'],
  ] as const)('%s (%s) refused with %j', async (name, command, reason, text) => {
    sync.getMatterMirrorDrift.mockResolvedValue(drift(true, 'Local is newer — sync now to push your changes to the folder.'))
    sync[command].mockRejectedValue(reason)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => button(name) !== undefined)).toBe(true)
    await act(async () => button(name)!.click())
    expect(await until(() => toast.error.mock.calls.length > 0)).toBe(true)
    expect(toast.error).toHaveBeenCalledWith(text)
  })
})

// A copy in the folder that cannot be read is named as such, with the back
// end's reason, never shown as there being no copy.
describe('a drift that cannot be read', () => {
  it.each([
    ['its reason', 'Invalid matter payload in /sync/qbr-data/matter/m1.json: not JSON', 'Invalid matter payload in /sync/qbr-data/matter/m1.json: not JSON'],
    ['no reason', '', 'The mirror could not be checked.'],
  ] as const)('with %s', async (_name, reason, text) => {
    sync.getMatterMirrorDrift.mockRejectedValue(reason)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => on.host!.querySelector('[role="alert"]') !== null)).toBe(true)
    expect(on.host!.querySelector('[role="alert"]')!.textContent).toBe(text)
    expect(on.host!.textContent).not.toContain('No folder mirror for this matter yet.')
  })
})

// Without a conflict the card calls the two copies aligned only when they
// are; a newer copy on either side is named, with no choice to make.
describe('a drift without a conflict', () => {
  it.each([
    ['aligned', 'Local and mirror are aligned.', 'Aligned with mirror'],
    ['the folder newer', 'Mirror is newer — pull from mirror or sync now to merge.', 'Mirror is newer — pull from mirror or sync now to merge.'],
    ['this copy newer', 'Local is newer — sync now to push your changes to the folder.', 'Local is newer — sync now to push your changes to the folder.'],
  ] as const)('with %s', async (_name, recommendation, shown) => {
    sync.getMatterMirrorDrift.mockResolvedValue(drift(false, recommendation))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => on.host!.querySelector('[data-testid="mirror-panel"]') !== null)).toBe(true)
    const content = on.host!.querySelector('[data-testid="mirror-panel"] .space-y-2')!.textContent
    expect(content).toBe(shown)
    expect(keepButton()).toBeUndefined()
  })
})

// A matter never synced: nothing is drawn while the first check runs, then a
// dashed card with the back end's advice, or that there is no mirror yet.
describe('a matter with no copy in the folder', () => {
  it.each([
    ['no advice', '', 'No folder mirror for this matter yet.'],
    ['the back end\'s advice', 'Cloud sync is disabled.', 'Cloud sync is disabled.'],
  ] as const)('with %s', async (_name, recommendation, shown) => {
    let answer: (v: unknown) => void = () => {}
    sync.getMatterMirrorDrift.mockReturnValue(new Promise((r) => { answer = r }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(sync.getMatterMirrorDrift).toHaveBeenCalledWith('m1')
    expect(on.host!.innerHTML).toBe('')
    await act(async () => answer({ ...drift(false, recommendation), has_mirror: false, local_sync_version: null, mirror_sync_version: null }))
    expect(await until(() => on.host!.querySelector('[data-testid="mirror-panel-none"]') !== null)).toBe(true)
    const card = on.host!.querySelector('[data-testid="mirror-panel-none"]')!
    expect(card.className).toContain('border-dashed')
    expect(card.textContent).toBe(`OneDrive mirror${shown}`)
  })
})

// A folder's copy the back end would refuse (a key date that is no day) is
// not offered as a choice that can only fail: the card gives the refusal in
// the back end's words, and "Keep local copy" still works.
describe('a folder\'s copy that would be refused', () => {
  const button = (name: string) => [...on.host!.querySelectorAll('button')].find((b) => b.textContent === name)
  it.each([
    ['in conflict', true],
    ['newer without a conflict', false],
  ] as const)('%s', async (_name, conflict) => {
    sync.getMatterMirrorDrift.mockResolvedValue({
      ...drift(conflict, 'Mirror is newer — pull from mirror or sync now to merge.'), mirror_would_win: !conflict,
      mirror_refused: 'Validation error: Completion date must be a date (YYYY-MM-DD)',
    })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(<QueryClientProvider client={client}><MemoryRouter><MirrorDriftPanel matterId="m1" /></MemoryRouter></QueryClientProvider>))
    expect(await until(() => on.host!.querySelector('[data-testid="mirror-panel"]') !== null)).toBe(true)
    const note = on.host!.querySelector('[data-testid="mirror-refused"]')
    expect(note?.textContent).toBe("The folder's copy cannot be used here: Completion date must be a date (YYYY-MM-DD)")
    if (!conflict) return expect(button('Use mirror copy')).toBeUndefined()
    expect(button('Use mirror copy')!.disabled).toBe(true)
    expect(button('Use mirror copy')!.getAttribute('aria-describedby')).toBe(note!.id)
    expect(button('Keep local copy')!.disabled).toBe(false)
  })
})
