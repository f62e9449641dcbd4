// An action whose command answers no tool document reads the document again
// after it. When the command went through and only that read fails, the
// action is not told as failed (no failure toast, its success stands), the
// lists drawn from the document are still read again, and an undertaking
// created by its form's autosave is then updated by the next save, never
// created a second time, with the edit typed while it was created kept.
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query'
import { act, createElement, type ReactNode } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'
import { useToolDocument, type ToolDocument } from './useToolDocument'
import { defaultDetail as diaryDetail } from '../../tools/deadline-diary/model'

const READ_FAILED = 'Database error: disk I/O error'
// Reads answer until `failing` is set; each tool's read then fails.
const reads = vi.hoisted(() => ({ failing: false }))
const answer = <T,>(doc: () => T) => async () => {
  if (reads.failing) throw READ_FAILED
  return doc()
}

const tb = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn(async (d: unknown) => d), listStaff: vi.fn(async () => []), getSettings: vi.fn(async () => null) }))
const it_ = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn(async (d: unknown) => d), calculate: vi.fn(), loadSampleData: vi.fn(), getMatterContext: vi.fn(async () => null) }))
const dd = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn(async () => null), syncMatter: vi.fn() }))
const ur = vi.hoisted(() => ({ getDetail: vi.fn(), saveDetail: vi.fn(async (d: unknown) => d), evaluate: vi.fn(async () => null), listTemplates: vi.fn(async () => []), createUndertaking: vi.fn(), updateUndertaking: vi.fn() }))
const draft = vi.hoisted(() => ({ doc: null as unknown, generateProps: null as null | { onGenerated: (g: unknown) => Promise<void> } }))

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('../../tools/time-billing/api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: tb }))
vi.mock('../../tools/inheritance-tax/api', async (importOriginal) => ({ ...(await importOriginal<object>()), itApi: it_ }))
vi.mock('../../tools/deadline-diary/api', async (importOriginal) => ({ ...(await importOriginal<object>()), ddApi: dd }))
vi.mock('../../tools/undertakings-register/api', async (importOriginal) => ({ ...(await importOriginal<object>()), urApi: ur }))
// The will drafter's Generate tab over a real tool document; the shared tab
// is kept out, its `onGenerated` being what it awaits inside its failure toast.
vi.mock('./documents', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  GenerateTab: (props: { onGenerated: (g: unknown) => Promise<void> }) => { draft.generateProps = props; return null },
}))
vi.mock('../drafting/DraftContext', () => ({
  useWd: () => draft.doc,
  useDraftTool: () => ({ id: 'will-drafter', idPrefix: 'wd', api: {} }),
  useDraftWords: () => ({ preview: { frame: 'Will preview' }, docxNote: '' }),
}))
vi.mock('../drafting/documents', () => ({
  categories: [], customBlankStart: '', generatedKey: (tool: string, m: string) => ['generated', tool, m],
  useFavourite: () => () => {}, useMatterFields: () => ({ data: [] }), useWdTemplates: () => ({ query: { data: [], isError: false, refetch: () => {} } }),
}))
vi.mock('../drafting/exportButtons', () => ({ DocumentExportButtons: () => null }))

import { TbProvider, useTb } from '../../tools/time-billing/TbContext'
import { ItProvider } from '../../tools/inheritance-tax/ItContext'
import { CatTab, OverviewTab as EstateOverview } from '../../tools/inheritance-tax/tabs'
import { DdProvider } from '../../tools/deadline-diary/DdContext'
import { UrProvider } from '../../tools/undertakings-register/UrContext'
import EntryTab from '../../tools/undertakings-register/EntryTab'
import GenerateTab from '../drafting/GenerateTab'

const { screen } = screenEachTest()
let client: QueryClient
const show = async (...children: ReactNode[]) => {
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, ...children))))
}
const estate = (name: string) => ({
  matter_id: 'm1', deceased: { full_name: name, date_of_death: '2025-01-31' }, surviving_spouse: null, meta: { estate_type: 'testate' },
  beneficiaries: [], assets: [], lifetime_gifts: [], calculation: null, updated_at: name,
})
const register = () => ({
  schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', status: 'draft', catalog_version: '2026.1', deadlines: {}, simple_view: false },
  property: { address: '12 Main St', county: null, eircode: null, folios: [], tenure: null, property_type: null },
  parties: { vendor_names: [], purchaser_names: [], vendor_solicitor: null, purchaser_solicitor: null, acting_for: null },
  undertakings: [], created_at: '', updated_at: '1',
})

function TbProbe({ seen }: { seen: (refreshAll: () => Promise<void>) => void }) { seen(useTb().refreshAll); return null }
function DraftHost() {
  const doc: ToolDocument<{ matter_id: string; updated_at: string }, never> = useToolDocument({ keyRoot: 'will-drafter', matterId: 'm1', read: answer(() => ({ matter_id: 'm1', updated_at: '1' })), save: async (d) => d })
  draft.doc = { ...doc, actor: 'p1' }
  return doc.detail ? createElement(GenerateTab) : null
}

const cases: [string, () => Promise<void>][] = [
  ['a will document generated', async () => {
    await show(createElement(DraftHost))
    await untilDrawn(() => expect(draft.generateProps).not.toBeNull())
    reads.failing = true
    await act(async () => draft.generateProps!.onGenerated({ id: 'g1' }))
  }],
  ['a command on the billing rows', async () => {
    tb.getDetail.mockImplementation(answer(() => ({ matter_id: 'm1', billing: {}, updated_at: '1' })))
    let refreshAll: (() => Promise<void>) | null = null
    await show(createElement(TbProvider, { matterId: 'm1', children: createElement(TbProbe, { seen: (r) => { refreshAll = r } }) }))
    await untilDrawn(() => expect(tb.getDetail).toHaveBeenCalled())
    reads.failing = true
    await act(async () => refreshAll!())
  }],
  ['a CAT recalculation', async () => {
    it_.getDetail.mockImplementation(answer(() => estate('Séamus Ó Briain')))
    it_.calculate.mockResolvedValue({ total_cat: 0 })
    await show(createElement(ItProvider, { matterId: 'm1', children: createElement(CatTab) }))
    await untilDrawn(() => buttonNamed('Recalculate'))
    reads.failing = true
    await act(async () => buttonNamed('Recalculate').click())
    await untilDrawn(() => expect(toast.success).toHaveBeenCalledWith('CAT calculation updated'))
  }],
  ['a sample estate loaded, shown from its answer', async () => {
    it_.getDetail.mockImplementation(answer(() => estate('Séamus Ó Briain')))
    it_.loadSampleData.mockResolvedValue(estate('Mary Sample'))
    await show(createElement(ItProvider, { matterId: 'm1', children: createElement(EstateOverview) }))
    await untilDrawn(() => buttonNamed('Load sample estate'))
    reads.failing = true
    await act(async () => buttonNamed('Load sample estate').click())
    await untilDrawn(() => expect(toast.success).toHaveBeenCalledWith('Sample estate loaded'))
    expect(document.querySelector('[data-testid="it-deceased"]')?.textContent).toBe('Mary Sample')
  }],
  ['a diary synchronised on opening, its lists read again', async () => {
    dd.getDetail.mockImplementation(answer(() => diaryDetail('m1')))
    let synced: () => void = () => {}
    dd.syncMatter.mockImplementation(() => new Promise((resolve) => { synced = () => resolve({ created: 1 }) }))
    let calendarReads = 0
    function Calendar() { useQuery({ queryKey: ['deadline-diary-calendar', 'm1'], queryFn: async () => ++calendarReads }); return null }
    await show(createElement(DdProvider, { matterId: 'm1', children: createElement(Calendar) }))
    await untilDrawn(() => expect(dd.syncMatter).toHaveBeenCalled())
    await untilDrawn(() => expect(calendarReads).toBe(1))
    reads.failing = true
    await act(async () => synced())
    await untilDrawn(() => expect(calendarReads).toBe(2))
  }],
  ['an undertaking created by its autosave, then edited', async () => {
    ur.getDetail.mockImplementation(answer(register))
    let created: () => void = () => {}
    ur.createUndertaking.mockImplementation((u: unknown) => new Promise((resolve) => { created = () => resolve(u) }))
    ur.updateUndertaking.mockImplementation(async (u: unknown) => u)
    await show(createElement(UrProvider, { matterId: 'm1', children: createElement(EntryTab) }))
    await untilDrawn(() => buttonNamed('Create undertaking'))
    await act(async () => buttonNamed('Create undertaking').click())
    const title = () => document.getElementById('ur-entry-title') as HTMLInputElement
    await enterValue(title(), 'Lodge discharge')
    await untilDrawn(() => expect(ur.createUndertaking).toHaveBeenCalled())
    reads.failing = true
    // Typed while the create travels; saved after it, as an update.
    await enterValue(title(), 'Lodge discharge and vacate')
    await act(async () => created())
    await untilDrawn(() => expect(ur.updateUndertaking).toHaveBeenCalled())
    expect(ur.createUndertaking).toHaveBeenCalledTimes(1)
    expect(ur.updateUndertaking).toHaveBeenLastCalledWith(expect.objectContaining({ id: ur.createUndertaking.mock.calls[0][0].id, title: 'Lodge discharge and vacate' }), 'p1')
    expect(title().value).toBe('Lodge discharge and vacate')
  }],
]

describe('an action whose command went through, when only the read after it fails', () => {
  it.each(cases)('%s is not told as failed', async (_case, run) => {
    reads.failing = false
    draft.generateProps = null
    await run()
    await act(async () => {})
    expect(vi.mocked(toast.error)).not.toHaveBeenCalled()
  })
})
