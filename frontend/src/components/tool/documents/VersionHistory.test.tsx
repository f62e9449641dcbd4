// A snapshot the back end refuses to keep is worded as the tool's screen
// words it: by default its own text with the reason beneath, or the reason
// alone.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, enterValue, screenEachTest } from '../../../lib/testRoot'
import type { FailWording } from '../../../lib/failToast'
import { useStoredDocument, type StoredDocument } from '../useToolDocument'

const toastError = vi.hoisted(() => vi.fn())
const toastSuccess = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast: { success: toastSuccess, error: toastError } }))
import VersionHistory, { type VersionCommands } from './VersionHistory'

const { screen } = screenEachTest()
const reason = 'The matter is held by an import that is still running.'
const refusing: VersionCommands<null> = {
  listVersions: async () => [],
  saveVersion: async () => { throw reason },
  restoreVersion: async () => null,
}

describe('VersionHistory when a save is refused', () => {
  it.each<[string, FailWording | undefined, unknown[]]>([
    ['by default its own words, the reason beneath', undefined, ['Failed to save version', { description: reason }]],
    ['told to, the reason alone', 'reason', [reason]],
  ])('says %s', async (_name, failWording, said) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: 'Snapshots', placeholder: '', testId: 'v', defaultLabel: 'Snapshot', failWording }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions: refusing, queryKey: ['versions', 'm1'], onRestored: () => {}, setup }))))
    await act(async () => buttonNamed('Save version').click())
    expect(toastError).toHaveBeenCalledTimes(1)
    expect(toastError).toHaveBeenCalledWith(...said)
  })
})

// Typed within the autosave delay, then Restore or Save version: the edit is
// stored first, so the snapshot holds it and no late autosave of the older
// copy writes over the restored document.
interface Note { notes: string; version: number }
let stored: Note
let snapshots: Note[]
const noteSave = vi.fn(async (sent: Note) => { stored = { ...sent, version: stored.version + 1 }; return stored })
const noteVersions: VersionCommands<Note> = {
  listVersions: async () => [{ id: 'v1', label: 'Before', created_at: '2027-01-01T09:00:00Z' }],
  saveVersion: async () => { snapshots.push({ ...stored }) },
  restoreVersion: async () => { stored = { notes: 'As agreed', version: stored.version + 1 }; return stored },
}
const page: { doc?: StoredDocument<Note> } = {}
function NotePage() {
  const doc = useStoredDocument<Note>({ queryKey: ['note', 'm1'], read: async () => ({ ...stored }), save: noteSave, delayMs: 60_000 })
  page.doc = doc
  const saveWaitingEdit = async () => { if (doc.status === 'pending' || doc.status === 'saving') await doc.saveNow() }
  return createElement(VersionHistory<Note>, { matterId: 'm1', versions: noteVersions, queryKey: ['note-versions', 'm1'], onRestored: () => doc.reload().then(() => {}), saveWaitingEdit, setup: { description: '', placeholder: '', testId: 'v', defaultLabel: 'Snapshot' } })
}

describe('VersionHistory with an edit still waiting for its save', () => {
  it.each([
    ['Restore', () => expect([stored.notes, page.doc!.value?.notes]).toEqual(['As agreed', 'As agreed'])],
    ['Save version', () => expect(snapshots).toEqual([expect.objectContaining({ notes: 'Completion moved to Friday' })])],
  ])('%s stores it first and nothing waits to write over the result', async (button, result) => {
    stored = { notes: '', version: 1 }
    snapshots = []
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(NotePage))))
    await vi.waitFor(() => expect(page.doc?.value).not.toBeNull())
    await vi.waitFor(() => expect(document.querySelector('[data-testid="v"]')).not.toBeNull())
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(buttonNamed(button).disabled).toBe(false))
    expect(noteSave).toHaveBeenCalledWith(expect.objectContaining({ notes: 'Completion moved to Friday' }), expect.anything())
    result()
    expect(page.doc!.status).not.toBe('pending')
  })
})

// A list that could not be read says so, and can be read again from there.
describe('VersionHistory when the list cannot be read', () => {
  it('says "Failed to load versions" and lists them on "Try again"', async () => {
    let answer: () => Promise<Array<{ id: string; label: string; created_at: string }>> = async () => { throw reason }
    const versions: VersionCommands<null> = { ...refusing, listVersions: () => answer() }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: 'Snapshots', placeholder: '', testId: 'v', defaultLabel: 'Snapshot' }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions, queryKey: ['versions-unread', 'm1'], onRestored: () => {}, setup }))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('Failed to load versions'))
    answer = async () => [{ id: 'v1', label: 'Before exchange', created_at: '2027-01-01T09:00:00Z' }]
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(document.body.textContent).toContain('Before exchange'))
    expect(document.body.textContent).not.toContain('Failed to load versions')
  })
})

// The label is sent as typed less its surrounding spaces; one left empty, or
// only spaces, is sent as the tool's own default name.
describe('VersionHistory naming a snapshot', () => {
  it.each([
    ['a label typed with spaces around it', '  Before exchange  ', 'Before exchange'],
    ['a label left empty', '', 'Snapshot'],
    ['a label of spaces only', '   ', 'Snapshot'],
  ])('sends %s as its name', async (_name, typed, sent) => {
    const saveVersion = vi.fn(async () => {})
    const versions: VersionCommands<null> = { ...refusing, saveVersion }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: '', placeholder: '', testId: 'v', defaultLabel: 'Snapshot' }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions, queryKey: ['versions-named', 'm1'], onRestored: () => {}, setup }))))
    await enterValue(document.getElementById('v-label') as HTMLInputElement, typed)
    await act(async () => buttonNamed('Save version').click())
    await vi.waitFor(() => expect(saveVersion).toHaveBeenCalledTimes(1))
    expect(saveVersion).toHaveBeenCalledWith('m1', sent)
  })
})

// Where the tool names no default, a label is required: one of spaces only is
// refused and nothing goes to the back end.
describe('VersionHistory where a label is required', () => {
  it('refuses a label of spaces only with "Version label is required" and sends nothing', async () => {
    const saveVersion = vi.fn(async () => {})
    const versions: VersionCommands<null> = { ...refusing, saveVersion }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: '', placeholder: '', testId: 'v' }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions, queryKey: ['versions-required', 'm1'], onRestored: () => {}, setup }))))
    await enterValue(document.getElementById('v-label') as HTMLInputElement, '   ')
    await act(async () => buttonNamed('Save version').click())
    await vi.waitFor(() => expect(toastError).toHaveBeenCalledWith('Version label is required'))
    expect(saveVersion).not.toHaveBeenCalled()
  })
})

// A restore the back end answered is made: the workspace failing to take it
// afterwards (its read of the document failing) does not make it a failure.
describe('VersionHistory when the workspace cannot take a restore the back end made', () => {
  it.each<[string, () => void | Promise<void>]>([
    ['its read after the restore fails', async () => { throw 'Database error: disk I/O error' }],
    ['it throws at once', () => { throw new Error('detail unavailable') }],
  ])('says "Version restored" and no failure when %s', async (_name, onRestored) => {
    const restoreVersion = vi.fn(async () => null)
    const versions: VersionCommands<null> = { ...refusing, listVersions: async () => [{ id: 'v1', label: 'Before exchange', created_at: '2027-01-01T09:00:00Z' }], restoreVersion }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const setup = { description: '', placeholder: '', testId: 'v', defaultLabel: 'Snapshot', restoreFailed: 'Failed to restore version' }
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(VersionHistory<null>, { matterId: 'm1', versions, queryKey: ['versions-restored', 'm1'], onRestored, setup }))))
    await vi.waitFor(() => expect(buttonNamed('Restore')).toBeTruthy())
    await act(async () => buttonNamed('Restore').click())
    await vi.waitFor(() => expect(toastSuccess).toHaveBeenCalledWith('Version restored'))
    expect(restoreVersion).toHaveBeenCalledWith('v1')
    expect(toastError).not.toHaveBeenCalled()
    expect(buttonNamed('Restore').disabled).toBe(false)
  })
})
