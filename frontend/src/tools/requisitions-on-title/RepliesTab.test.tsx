import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'
import { blankDetail, builtInReplies } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ rotApi: { listCommonReplies: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./RotContext', () => ({ useRot: () => ({ matterId: 'm1', updateDetail: vi.fn(), detail: blankDetail('m1', '2026-01-01T00:00:00Z') }) }))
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
    await expectListShowsEachAnswer({ root: screen.root, read: api.rotApi.listCommonReplies, screen: createElement(RepliesTab), rows: [firmReply],
      row: firmReply.reply_text, empty: builtInReplies[6].reply_text, toastError: toast.error, said: ['Failed to load common replies'],
      reason: 'Database error: disk I/O error' })
  })
})
