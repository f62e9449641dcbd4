// A tool's document on screen while it is saved and read again: a read that
// began before a save was stored (a panel opening, another action's refresh)
// never answers with the copy from before it, so what was typed stays on
// screen and the next save carries it; nor does the next page opened on the
// document while the workspace's save on closing still travels.
import { QueryClient, QueryClientProvider, useQueryClient } from '@tanstack/react-query'
import { act, createElement, useEffect, useMemo, useState } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { heldReads, letPageRun, mountReading, type HeldReads } from '../../lib/testReads'
import { mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: null }) }))
import { refreshToolDocuments } from '../../lib/toolDocumentQueries'
import { EvaluationReadFailed } from './EvaluationReadFailed'
import { readToolDocument, saveToolDocument, useStoredDocument, useToolDocument, type StoredDocument, type ToolDocument } from './useToolDocument'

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

describe('the workspace left open while an action beside it stores its document', () => {
  // Stored meanwhile by the action (the demonstration pack loaded again).
  const storedBeside = () => { storedNote = { ...storedNote, lender: 'BOI', version: 2 } }
  it.each([
    { typing: 'nothing typed', typed: null, shown: { notes: '', lender: 'BOI', version: 2 } },
    { typing: 'an edit waiting', typed: 'Completion moved to Friday', shown: { notes: 'Completion moved to Friday', lender: '', version: 1 } },
  ])('shows what the action stored when every tool document is read again, unless an edit waits ($typing)', async ({ typed, shown }) => {
    const page = await mountNote()
    if (typed !== null) await act(async () => page.doc.edit((n) => ({ ...n, notes: typed })))
    storedBeside()
    void refreshToolDocuments(page.client)
    await answerReads()
    expect(page.doc.value).toEqual(shown)
    expect(saves).toHaveLength(0)
    // What waits is still saved, as typed.
    if (typed === null) return
    const saved = page.doc.saveNow()
    await settle()
    expect(saves.map((s) => s.sent.notes)).toEqual([typed])
    await act(async () => saves[0].store())
    await saved
  })
})

// What the page opened next does with the note: it shows a copy of it and
// saves that copy with one more change.
interface NextPage {
  copy: () => Note | null
  saveWith: (change: Partial<Note>) => Promise<unknown>
}

function useWorkspaceAgain(): NextPage {
  const doc = useStoredDocument<Note>({ queryKey: KEY, read, save })
  return { copy: () => doc.value, saveWith: async (change) => { doc.edit((n) => ({ ...n, ...change })); return doc.saveNow() } }
}

function useOwnCopy(): NextPage {
  const client = useQueryClient()
  const [copy, setCopy] = useState<Note | null>(null)
  useEffect(() => { void readToolDocument(KEY, read).then(setCopy) }, [])
  return { copy: () => copy, saveWith: (change) => saveToolDocument(client, KEY, { ...copy!, ...change }, save) }
}

describe("the page opened while the workspace's last save travels", () => {
  const nextPages: { next: string; use: () => NextPage; savesBeforeItLands: boolean }[] = [
    // Drawn from the cache, and saving before the workspace's save has answered.
    { next: 'the workspace opened again', use: useWorkspaceAgain, savesBeforeItLands: true },
    // Reading the document itself, and saving once the workspace's save is stored.
    { next: 'a page with its own copy', use: useOwnCopy, savesBeforeItLands: false },
  ]
  it.each(nextPages)('keeps what was typed when $next saves', async ({ use, savesBeforeItLands }) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const page: { doc?: StoredDocument<Note>; next?: NextPage; leave?: () => void } = {}
    function Workspace() {
      page.doc = useStoredDocument<Note>({ queryKey: KEY, read, save })
      return null
    }
    function Next() {
      page.next = use()
      return null
    }
    function Pages() {
      const [left, setLeft] = useState(false)
      page.leave = () => setLeft(true)
      return createElement(left ? Next : Workspace)
    }
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Pages))))
    await answerReads()
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    // Left before the pause ends: the edit is saved as the workspace closes.
    await act(async () => page.leave!())
    await settle()
    expect(saves).toHaveLength(1)
    // The next page's read takes the note as stored before that save.
    await answerReads()
    let saved: Promise<unknown> | null = null
    if (savesBeforeItLands) saved = page.next!.saveWith({ lender: 'AIB' })
    await settle()
    await act(async () => saves[0].store())
    await answerReads()
    if (!saved) saved = page.next!.saveWith({ lender: 'AIB' })
    for (let i = 1; i < 4 && saves.length <= i; i++) await settle()
    await act(async () => saves.slice(1).forEach((s) => s.store()))
    await saved
    expect(storedNote).toMatchObject({ notes: 'Completion moved to Friday', lender: 'AIB' })
    expect(page.next!.copy()).toMatchObject({ notes: 'Completion moved to Friday' })
  })
})

describe('the workspace opened again after the document was stored elsewhere', () => {
  // How the workspace comes back to the note: closed and opened again, or
  // kept open while it shows another matter's note and turns back.
  const comebacks: { how: string; away: (page: Pages) => Promise<void>; back: (page: Pages) => Promise<void> }[] = [
    { how: 'it is closed and opened again', away: async (page) => act(async () => page.open!(false)), back: async (page) => act(async () => page.open!(true)) },
    {
      how: 'it turns to another matter and back',
      away: async (page) => { await act(async () => page.turn!('m2')); await answerReads() },
      back: async (page) => act(async () => page.turn!('m1')),
    },
  ]
  interface Pages { doc?: StoredDocument<Note>; open?: (open: boolean) => void; turn?: (matterId: string) => void }
  it.each(comebacks)('waits for its own read when $how, then saves the next edit over the newer copy', async ({ away, back }) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const page: Pages = {}
    function Workspace() {
      const [matterId, turn] = useState('m1')
      page.turn = turn
      page.doc = useStoredDocument<Note>({ queryKey: ['test-note', matterId], read, save })
      return null
    }
    function Pages() {
      const [open, setOpen] = useState(true)
      page.open = setOpen
      return open ? createElement(Workspace) : null
    }
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Pages))))
    await answerReads()
    expect(page.doc!.value).toMatchObject({ lender: '' })
    await away(page)
    // Stored meanwhile (a sync pull, another window's save).
    storedNote = { ...storedNote, lender: 'AIB', version: 2 }
    await back(page)
    await settle()
    // The cached copy is older than the coming back: nothing to type on until the read answers.
    expect(page.doc!.value).toBeNull()
    expect(page.doc!.loading).toBe(true)
    await answerReads()
    expect(page.doc!.value).toMatchObject({ lender: 'AIB', version: 2 })
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    const saved = page.doc!.saveNow()
    await settle()
    expect(saves).toHaveLength(1)
    expect(saves[0].sent).toMatchObject({ notes: 'Completion moved to Friday', lender: 'AIB' })
    await act(async () => saves[0].store())
    await saved
    expect(storedNote).toMatchObject({ notes: 'Completion moved to Friday', lender: 'AIB' })
  })
})

describe('an edit still waiting when the workspace turns to another matter', () => {
  // A workspace on the first matter's note that turns to the second. Each
  // matter's note is saved through a save bound to the matter the workspace
  // shows (as a tool's save that names its matter is); each save is held
  // until the test stores or refuses it.
  async function mountTurning() {
    const notes: Record<string, Note> = { m1: { notes: '', lender: '', version: 1 }, m2: { notes: 'Vendor in Cork', lender: 'BOI', version: 1 } }
    const sentTo: { matterId: string; sent: Note; store: () => void; refuse: () => void }[] = []
    const readOf = (matterId: string) => () => reads.hold({ ...notes[matterId] })
    const saveTo = (matterId: string) => (sent: Note) => new Promise<Note>((resolve, reject) => {
      sentTo.push({ matterId, sent, store: () => { notes[matterId] = { ...sent, version: notes[matterId].version + 1 }; resolve(notes[matterId]) }, refuse: () => reject('Database is locked') })
    })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const page: { doc?: StoredDocument<Note>; turn?: (matterId: string) => void } = {}
    // Every copy the workspace offered while it showed the second matter.
    const shownOnM2: (Note | null)[] = []
    function Workspace() {
      const [matterId, turn] = useState('m1')
      page.turn = turn
      const doc = useStoredDocument<Note>({ queryKey: ['test-note', matterId], read: useMemo(() => readOf(matterId), [matterId]), save: useMemo(() => saveTo(matterId), [matterId]) })
      page.doc = doc
      if (matterId === 'm2') shownOnM2.push(doc.value)
      return null
    }
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Workspace))))
    await answerReads()
    return { notes, sentTo, client, page, shownOnM2 }
  }

  it('is saved to the matter it was typed on, and the next matter shows and saves its own note', async () => {
    const { notes, sentTo, client, page, shownOnM2 } = await mountTurning()
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    // Turned before the pause ends: the edit goes out at once, to its own matter.
    await act(async () => page.turn!('m2'))
    await settle()
    expect(sentTo.map((s) => [s.matterId, s.sent.notes])).toEqual([['m1', 'Completion moved to Friday']])
    await answerReads()
    expect(page.doc!.value).toEqual({ notes: 'Vendor in Cork', lender: 'BOI', version: 1 })
    // The first matter's save answering now changes nothing on screen.
    await act(async () => sentTo[0].store())
    await settle()
    expect(page.doc!.value).toEqual({ notes: 'Vendor in Cork', lender: 'BOI', version: 1 })
    expect(client.getQueryData(['test-note', 'm1'])).toMatchObject({ notes: 'Completion moved to Friday', version: 2 })
    expect(shownOnM2.filter((n) => n !== null && n.notes !== 'Vendor in Cork')).toEqual([])
    // The next edit is the second matter's note with it, saved to that matter.
    await act(async () => page.doc!.edit((n) => ({ ...n, lender: 'AIB' })))
    const saved = page.doc!.saveNow()
    await settle()
    expect(sentTo.slice(1).map((s) => [s.matterId, s.sent])).toEqual([['m2', { notes: 'Vendor in Cork', lender: 'AIB', version: 1 }]])
    await act(async () => sentTo[1].store())
    await saved
    expect(notes).toEqual({ m1: { notes: 'Completion moved to Friday', lender: '', version: 2 }, m2: { notes: 'Vendor in Cork', lender: 'AIB', version: 2 } })
  })

  it('whose save fails is shown again, unsaved, when the workspace turns back, and its next save goes to its own matter', async () => {
    const { notes, sentTo, page } = await mountTurning()
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'Completion moved to Friday' })))
    await act(async () => page.turn!('m2'))
    await settle()
    await answerReads()
    await act(async () => sentTo[0].refuse())
    await settle()
    expect(page.doc!.value).toEqual({ notes: 'Vendor in Cork', lender: 'BOI', version: 1 })
    // Back on the first matter, read again: the stored note is not what was typed.
    await act(async () => page.turn!('m1'))
    await settle()
    await answerReads()
    expect(page.doc!.value).toEqual({ notes: 'Completion moved to Friday', lender: '', version: 1 })
    expect(page.doc!.status).toBe('error')
    await act(async () => page.doc!.edit((n) => ({ ...n, lender: 'AIB' })))
    const saved = page.doc!.saveNow()
    await settle()
    expect(sentTo.slice(1).map((s) => [s.matterId, s.sent])).toEqual([['m1', { notes: 'Completion moved to Friday', lender: 'AIB', version: 1 }]])
    await act(async () => sentTo[1].store())
    await saved
    expect(page.doc!.status).toBe('saved')
    expect(notes).toEqual({ m1: { notes: 'Completion moved to Friday', lender: 'AIB', version: 2 }, m2: { notes: 'Vendor in Cork', lender: 'BOI', version: 1 } })
  })
})

// A tool whose evaluation fails must say so: its cards left out without a
// word read as a matter with nothing to evaluate.
describe("a tool's evaluation that could not be read", () => {
  interface Register { notes: string; updated_at: string }
  interface Readiness { readiness_pct: number }
  const shown = () => document.querySelector('[data-testid="evaluation-read-failed"]')
  it.each<[string, string[], string | null]>([
    ['is told with its reason, and "Try again" that reads it clears it', ['Database error: disk I/O error'], 'The readiness could not be read: Database error: disk I/O error'],
    ['read at once shows the evaluation and no failure', [], null],
  ])('%s', async (_case, refusals, told) => {
    const evaluate = vi.fn(async (): Promise<Readiness> => {
      const refusal = refusals.shift()
      if (refusal) throw refusal
      return { readiness_pct: 80 }
    })
    const read = async (): Promise<Register> => ({ notes: '', updated_at: '2027-01-02T09:00:00Z' })
    const save = async (d: Register) => d
    const page = {} as { doc: ToolDocument<Register, Readiness> }
    function Workspace() {
      page.doc = useToolDocument<Register, Readiness>({ keyRoot: 'test-register', matterId: 'm1', read, save, evaluate })
      return createElement(EvaluationReadFailed, { read: page.doc, what: 'The readiness' })
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Workspace))))
    await vi.waitFor(() => expect(evaluate).toHaveBeenCalled())
    await settle()
    if (told) {
      await vi.waitFor(() => expect(shown()?.textContent).toBe(`${told}Try again`))
      expect(page.doc.evaluation).toBeNull()
      await act(async () => shown()!.querySelector('button')!.click())
    }
    await vi.waitFor(() => expect(page.doc.evaluation).toEqual({ readiness_pct: 80 }))
    expect(shown()).toBeNull()
    expect(page.doc.evaluationError).toBeNull()
    expect(evaluate).toHaveBeenCalledTimes(told ? 2 : 1)
  })
})

describe('a tool document that could not be read', () => {
  // Whether a copy was read before: on the first opening, or opened again
  // after a read (the cache still holding that copy), a failed read leaves
  // nothing to edit, and neither an edit nor "save now" stores anything.
  it.each([
    { how: 'on the first opening', readBefore: false },
    { how: 'on opening again after a read', readBefore: true },
  ])('$how has no copy, and an edit or "save now" stores nothing', async ({ readBefore }) => {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const failing = vi.fn(async () => Promise.reject('Database error: disk I/O error'))
    const page: { doc?: StoredDocument<Note>; open?: (open: boolean) => void } = {}
    function Workspace({ reader }: { reader: () => Promise<Note> }) {
      page.doc = useStoredDocument<Note>({ queryKey: KEY, read: reader, save })
      return null
    }
    function Pages() {
      const [open, setOpen] = useState(true)
      const [opened, setOpened] = useState(0)
      page.open = (o) => { setOpen(o); if (o) setOpened((n) => n + 1) }
      const reader = readBefore && opened === 0 ? read : failing
      return open ? createElement(Workspace, { reader }) : null
    }
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Pages))))
    if (readBefore) {
      await answerReads()
      expect(page.doc!.value).toMatchObject({ version: 1 })
      await act(async () => page.open!(false))
      await act(async () => page.open!(true))
    }
    await vi.waitFor(() => expect(page.doc!.loadError).toBe('Database error: disk I/O error'))
    expect(page.doc!.value).toBeNull()
    await act(async () => page.doc!.edit((n) => ({ ...n, notes: 'typed on nothing' })))
    expect(await page.doc!.saveNow()).toBeNull()
    await settle()
    expect(save).not.toHaveBeenCalled()
  })
})

// An action that answers the stored document (a restore, an import) is shown
// from that answer: the read after it only brings the workspace up to date,
// so a read that fails then neither rejects, telling the action as failed,
// nor leaves the copy from before the action to be saved over it.
describe('a tool document refreshed with the answer of an action', () => {
  interface Register { notes: string; updated_at: string }
  it.each<[string, () => Promise<Register>, string]>([
    ['whose read after it fails shows the answer', async () => { throw 'Database error: disk I/O error' }, 'As restored'],
    ['whose read after it answers shows what was read', async () => ({ notes: 'Read after', updated_at: '2027-01-04T09:05:00Z' }), 'Read after'],
  ])('%s, and the next edit is saved over it', async (_case, readAfter, shown) => {
    let reader: () => Promise<Register> = async () => ({ notes: 'Before the restore', updated_at: '2027-01-04T08:00:00Z' })
    const saved = vi.fn(async (d: Register) => d)
    const page = {} as { doc: ToolDocument<Register, never> }
    function Workspace() {
      page.doc = useToolDocument<Register>({ keyRoot: 'test-answered', matterId: 'm1', read: () => reader(), save: saved, delayMs: 60_000 })
      return null
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Workspace))))
    await vi.waitFor(() => expect(page.doc.detail?.notes).toBe('Before the restore'))
    reader = readAfter
    await act(async () => page.doc.refreshDetail({ notes: 'As restored', updated_at: '2027-01-04T09:00:00Z' }))
    await settle()
    expect(page.doc.detail?.notes).toBe(shown)
    expect(page.doc.error).toBeNull()
    await act(async () => page.doc.updateDetail((d) => ({ ...d, notes: `${d.notes}, then typed` })))
    await act(async () => { await page.doc.saveNow() })
    expect(saved).toHaveBeenLastCalledWith(expect.objectContaining({ notes: `${shown}, then typed` }), expect.anything())
  })
})

// An action that answers no document (an undertaking marked breached, an
// import) reads the register again; when only that read fails, the action
// was still made: the refresh resolves, so the action's own success stands,
// and the failure is the workspace's failed-read state.
describe('a tool document read again after an action that answers no document', () => {
  interface Register { notes: string; updated_at: string }
  it.each<[string, () => Promise<Register>, string | null, string | null]>([
    ['whose read fails shows the failed read', async () => { throw 'Database error: disk I/O error' }, null, 'Database error: disk I/O error'],
    ['whose read answers shows what was read', async () => ({ notes: 'Read after', updated_at: '2027-01-04T09:05:00Z' }), 'Read after', null],
  ])('%s, and resolves', async (_case, readAfter, shown, error) => {
    let reader: () => Promise<Register> = async () => ({ notes: 'Before the action', updated_at: '2027-01-04T08:00:00Z' })
    const page = {} as { doc: ToolDocument<Register, never> }
    function Workspace() {
      page.doc = useToolDocument<Register>({ keyRoot: 'test-background', matterId: 'm1', read: () => reader(), save: async (d) => d, delayMs: 60_000 })
      return null
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Workspace))))
    await vi.waitFor(() => expect(page.doc.detail?.notes).toBe('Before the action'))
    reader = readAfter
    let outcome = 'pending'
    await act(async () => { await page.doc.refreshDetail(null).then(() => { outcome = 'resolved' }, () => { outcome = 'rejected' }) })
    await settle()
    expect(outcome).toBe('resolved')
    if (shown !== null) expect(page.doc.detail?.notes).toBe(shown)
    expect(page.doc.error).toBe(error)
  })
})

// Before an action on the stored document the edit still waiting is saved;
// when that save fails the action must not go ahead (its answer, or the read
// after it, would put the copy without the edit on screen): the wait rejects
// with the save's failure, and the edit stays on screen, still to be saved.
describe('an edit saved before an action, when its save fails', () => {
  interface Register { notes: string; updated_at: string }
  it.each<[string, boolean]>([
    ['an edit waiting for its pause', false],
    ['an edit whose autosave failed before', true],
  ])('%s is kept and the wait rejects', async (_case, failedBefore) => {
    const refused = 'Database error: database is locked'
    const saved = vi.fn(async (_d: Register): Promise<Register> => { throw refused })
    const page = {} as { doc: ToolDocument<Register, never> }
    function Workspace() {
      page.doc = useToolDocument<Register>({ keyRoot: 'test-waiting', matterId: 'm1', read: async () => ({ notes: 'Stored', updated_at: '1' }), save: saved, delayMs: 60_000, onError: () => {} })
      return null
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => on.root!.render(createElement(QueryClientProvider, { client }, createElement(Workspace))))
    await vi.waitFor(() => expect(page.doc.detail?.notes).toBe('Stored'))
    await act(async () => page.doc.updateDetail((d) => ({ ...d, notes: 'Typed' })))
    if (failedBefore) await act(async () => { await page.doc.saveNow() })
    let outcome: unknown = 'resolved'
    await act(async () => { await page.doc.saveWaitingEdit().catch((err: unknown) => { outcome = err }) })
    expect(outcome).toBe(refused)
    expect(saved).toHaveBeenCalledTimes(failedBefore ? 2 : 1)
    expect(page.doc.detail?.notes).toBe('Typed')
    expect(page.doc.saveStatus).toBe('error')
  })
})

describe('an edit made while the save of the one before travels', () => {
  // The save of the first edit goes by its pause or at once; the second edit
  // is made before its answer, which must not take the second edit back.
  const firstGoes: { how: string; go: (doc: StoredDocument<Note>) => void }[] = [
    { how: 'after its pause', go: () => undefined },
    { how: 'at once', go: (doc) => void doc.saveNow() },
  ]
  it.each(firstGoes)('stays on screen and is saved next when the first save goes $how and answers late', async ({ go }) => {
    const page = await mountNote()
    await act(async () => page.doc.edit((n) => ({ ...n, notes: 'Insurance, Vacant Possession, BER' })))
    await act(async () => go(page.doc))
    await vi.waitFor(() => expect(saves).toHaveLength(1))
    await act(async () => page.doc.edit((n) => ({ ...n, notes: 'Insurance, BER, Vacant Possession' })))
    await act(async () => saves[0].store())
    await settle()
    expect(page.doc.value?.notes).toBe('Insurance, BER, Vacant Possession')
    expect(page.doc.status).toBe('pending')
    await vi.waitFor(() => expect(saves).toHaveLength(2))
    expect(saves[1].sent.notes).toBe('Insurance, BER, Vacant Possession')
    await act(async () => saves[1].store())
    await vi.waitFor(() => expect(page.doc.status).toBe('saved'))
    expect(page.doc.value?.notes).toBe('Insurance, BER, Vacant Possession')
    expect(storedNote.notes).toBe('Insurance, BER, Vacant Possession')
  })
})
