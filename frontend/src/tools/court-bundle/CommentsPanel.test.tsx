import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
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
const card = () => document.body.textContent ?? ''
const comment = { id: 'c1', bundle_id: 'b1', item_id: 'i1', profile_id: null, body: 'Page 4 is upside down', resolved: false, created_at: '2026-03-05T10:00:00Z', updated_at: '2026-03-05T10:00:00Z' }

describe('CommentsPanel', () => {
  // The item's comments show as they are: its own, none (another item's are
  // not its), or (for a read that failed) the tool's own words in a toast and
  // no claim of none.
  it.each([
    ['its comments', async () => [comment], 'Page 4 is upside down', false],
    ["another item's comments alone", async () => [{ ...comment, item_id: 'i2' }], 'No comments on this item yet.', false],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, true],
  ])('shows %s as they are', async (_name, answer, shown, failed) => {
    api.courtBundleApi.listComments.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(CommentsPanel, { itemId: 'i1' }))))
    await vi.waitFor(() => expect(api.courtBundleApi.listComments).toHaveBeenCalledWith('m1', 'b1'))
    if (failed) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to load comments'))
      expect(card()).not.toContain('No comments on this item yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
