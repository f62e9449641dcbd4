import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { RotChecklistItem, RotMatterDetail } from './api'
import { blankDetail, builtInReplies } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { listCommonReplies: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
const rot = vi.hoisted(() => ({ detail: null as RotMatterDetail | null, update: vi.fn() }))
vi.mock('./RotContext', () => ({ useRot: () => ({ matterId: 'm1', updateDetail: rot.update, detail: rot.detail ?? blankDetail('m1', '2026-01-01T00:00:00Z') }) }))
import RepliesTab from './RepliesTab'

const { screen } = screenEachTest()
const firmReply = {
  id: 'r1', item_key: null, category: 'title', title: 'Folio updated', reply_text: 'The folio has been brought up to date.',
  is_firm_default: false, sort_order: 0, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z',
}

describe('RepliesTab common replies library', () => {
  // The built-in replies stand in for an empty library only: a library that
  // could not be read is said so, and nothing is offered in its place.
  it('shows each answer as it is', async () => {
    rot.detail = null
    await expectListShowsEachAnswer({ root: screen.root, read: api.rotApi.listCommonReplies, screen: createElement(RepliesTab), rows: [firmReply],
      row: firmReply.reply_text, empty: builtInReplies[6].reply_text, toastError: toast.error, said: ['Failed to load common replies'],
      reason: 'Database error: disk I/O error' })
  })
})

const item = (key: string, patch: Partial<RotChecklistItem> = {}): RotChecklistItem => ({
  key, section: 'general', text: `Text ${key}`, status: 'pending', document_refs: [], risk_level: 'medium', visible: true, raised: false, ...patch,
})
const noReplies = 'No replies recorded yet. Select a requisition above or mark items as answered on the checklist.'

describe('RepliesTab with nothing answered yet', () => {
  // The line says that no requisition has a reply yet: a requisition chosen
  // to be answered is shown beside it, and the first reply ends it.
  it.each([
    ['nothing chosen and no reply', [item('a'), item('b')], '', null, true],
    ['a pending requisition chosen', [item('a'), item('b')], 'b', 'Text b', true],
    ['a requisition answered', [item('a'), item('b', { status: 'answered', reply_text: 'Yes.' })], '', 'Text b', false],
    ['a hidden requisition answered', [item('a'), item('b', { status: 'answered', visible: false })], '', null, true],
  ] as const)('%s', async (_case, items, choose, shown, said) => {
    rot.detail = { ...blankDetail('m1', '2026-01-01T00:00:00Z'), checklist_items: [...items] }
    api.rotApi.listCommonReplies.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(RepliesTab))))
    if (choose) await enterValue(document.querySelector<HTMLSelectElement>('#rot-reply-item')!, choose)
    await untilDrawn(() => {
      expect(document.querySelector('#rot-reply-text')).toSatisfy((box) => (box !== null) === (shown !== null))
      if (shown) expect(document.querySelector('#rot-reply-text')!.parentElement!.parentElement!.textContent).toContain(shown)
      expect(document.body.textContent!.includes(noReplies)).toBe(said)
    })
  })
})

describe('RepliesTab writing a reply', () => {
  // A library reply goes on a new line and a qualifier after one space, each
  // marking the requisition answered; a typed reply marks it answered too,
  // but an emptied box leaves its status as it was. Only the chosen
  // requisition changes.
  const enclosed = 'Copies of the relevant documentation are enclosed herewith.'
  it.each([
    ['"Insert" after "Yes"', { status: 'answered', reply_text: 'Yes' }, 'insert', `Yes\n${enclosed}`, 'answered'],
    ['a qualifier after "Yes"', { status: 'answered', reply_text: 'Yes' }, 'qualifier', "Yes Without prejudice to our client's rights.", 'answered'],
    ['"Insert" on a pending requisition', {}, 'insert', enclosed, 'answered'],
    ['a reply typed on a pending requisition', {}, 'No.', 'No.', 'answered'],
    ['a raised requisition\'s reply emptied', { status: 'raised', reply_text: 'Yes' }, '', '', 'raised'],
  ] as const)('%s', async (_case, patch, action, reply, status) => {
    rot.detail = { ...blankDetail('m1', '2026-01-01T00:00:00Z'), checklist_items: [item('a'), item('b', patch)] }
    api.rotApi.listCommonReplies.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(RepliesTab))))
    await enterValue(document.querySelector<HTMLSelectElement>('#rot-reply-item')!, 'b')
    const insert = () => document.querySelector<HTMLButtonElement>('button[aria-label="Insert Enclosed herewith"]')
    await untilDrawn(() => expect(insert()).not.toBeNull())
    if (action === 'insert') await act(async () => insert()!.click())
    else if (action === 'qualifier') await act(async () => buttonNamed('Without prejudice').click())
    else await enterValue(document.querySelector<HTMLTextAreaElement>('#rot-reply-text')!, action)
    const next = rot.update.mock.calls.at(-1)![0](rot.detail) as RotMatterDetail
    expect(next.checklist_items[1]).toMatchObject({ reply_text: reply, status })
    expect(next.checklist_items[0]).toBe(rot.detail.checklist_items[0])
  })
})
