import { createElement } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ courtBundleApi: { listComments: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('./BundleContext', async () => ({
  actionFailed: (await import('../../lib/failToast')).fixedToast,
  bundleKeys: { comments: (matterId: string, bundleId: string) => ['court-bundle-comments', matterId, bundleId] },
  useBundle: () => ({ matterId: 'm1', detail: { active_bundle_id: 'b1' }, actor: null }),
}))
import CommentsPanel from './CommentsPanel'

const { screen } = screenEachTest()
const comment = { id: 'c1', bundle_id: 'b1', item_id: 'i1', profile_id: null, body: 'Page 4 is upside down', resolved: false, created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z' }

describe('CommentsPanel', () => {
  // A failed read is said in the tool's own words alone.
  it("shows each answer for the item's comments as it is", async () => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.courtBundleApi.listComments, screen: createElement(CommentsPanel, { itemId: 'i1' }),
      rows: [comment], row: 'Page 4 is upside down', empty: 'No comments on this item yet.', toastError: toast.error, said: ['Failed to load comments'], reason: 'Database error: disk I/O error' })
  })
})
