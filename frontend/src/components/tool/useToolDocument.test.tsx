// A tool's document on screen while it is saved and read again: a read that
// began before a save was stored (a panel opening, another action's refresh)
// never answers with the copy from before it, so what was typed stays on
// screen and the next save carries it.
import type { QueryClient } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { heldReads, letPageRun, mountReading, type HeldReads } from '../../lib/testReads'
import { mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
import { useStoredDocument, type StoredDocument } from './useToolDocument'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root } = {}
mountEachTest((root) => Object.assign(on, { root }))

interface Note {
  notes: string
  lender: string
  version: number
}
const KEY = ['test-note', 'm1']

// The stored note; each read takes the note stored when it begins and
// answers when the test lets it; each save is held until the test stores it.
let storedNote: Note
let reads: HeldReads
let saves: { sent: Note; store: () => void }[]
const read = vi.fn(() => reads.hold({ ...storedNote }))
const save = vi.fn((sent: Note) => new Promise<Note>((resolve) => {
  saves.push({ sent, store: () => { storedNote = { ...sent, version: storedNote.version + 1 }; resolve(storedNote) } })
}))

beforeEach(() => {
  storedNote = { notes: '', lender: '', version: 1 }
  reads = heldReads()
  saves = []
  read.mockClear()
  save.mockClear()
})

const mountNote = () => mountReading(on.root!, () => ({ doc: useStoredDocument<Note>({ queryKey: KEY, read, save }) }), reads)
const answerReads = () => reads.answerAll()
const settle = () => letPageRun()

describe('a tool document read again while it is saved', () => {
  const readAgain: { how: string; begin: (page: { doc: StoredDocument<Note>; client: QueryClient }) => void }[] = [
    { how: 'the cached copy is read again', begin: (page) => void page.client.refetchQueries({ queryKey: KEY }) },
    { how: 'the workspace refreshes it', begin: (page) => void page.doc.refresh() },
  ]
  it.each(readAgain)('keeps what was typed when $how', async ({ begin }) => {
    const page = await mountNote()
    await act(async () => page.doc.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    const first = page.doc.saveNow()
    await settle()
    expect(saves).toHaveLength(1)
    // The document was stored again elsewhere meanwhile (its version moved
    // on), and is read again for it while the save travels.
    storedNote = { ...storedNote, version: 2 }
    begin(page)
    await settle()
    await act(async () => saves[0].store())
    expect(await first).toMatchObject({ notes: 'Completion moved to Friday' })
    await answerReads()
    expect(page.doc.value?.notes).toBe('Completion moved to Friday')
    expect(page.doc.status).toBe('saved')
    // The next edit saves from the copy on screen, with the first edit in it.
    await act(async () => page.doc.edit((n) => ({ ...n, lender: 'AIB' })))
    const second = page.doc.saveNow()
    await settle()
    expect(saves[1].sent).toMatchObject({ notes: 'Completion moved to Friday', lender: 'AIB' })
    await act(async () => saves[1].store())
    await second
    expect(storedNote).toMatchObject({ notes: 'Completion moved to Friday', lender: 'AIB', version: 4 })
  })
})
