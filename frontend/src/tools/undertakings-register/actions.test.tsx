// An undertaking marked breached is stored by its own command; the register
// is then read again. When only that read fails, the mark was made: the user
// is told so, and the failed read is the workspace's own state, never a
// "Failed to mark breached".
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { screenEachTest } from '../../lib/testRoot'
import { newUndertaking } from './model'

const api = vi.hoisted(() => ({
  reads: 0,
  readAfter: null as null | (() => Promise<unknown>),
  update: (async (u: unknown) => u) as (u: unknown) => Promise<unknown>,
}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1' }) }))
vi.mock('./api', () => ({
  urApi: {
    getDetail: async (matterId: string) => {
      api.reads += 1
      if (api.reads > 1 && api.readAfter) return api.readAfter()
      return { schema_version: 1, matter_id: matterId, undertakings: [], updated_at: '2027-01-04T08:00:00Z' }
    },
    saveDetail: async (d: unknown) => d,
    evaluate: async () => null,
    updateUndertaking: (u: unknown) => api.update(u),
  },
}))
import { UrProvider, useUr } from './UrContext'
import { useUrActions } from './actions'

const { screen } = screenEachTest()

describe('marking an undertaking breached', () => {
  it.each<[string, () => Promise<unknown>, () => Promise<unknown>, string | null, string | null, string | null]>([
    ['the read after it fails', async () => ({}), async () => { throw 'Database error: disk I/O error' }, 'Marked as breached', null, 'Failed to load matter'],
    ['the read after it answers', async () => ({}), async () => ({ schema_version: 1, matter_id: 'm1', undertakings: [], updated_at: '2027-01-04T09:00:00Z' }), 'Marked as breached', null, null],
    ['the command fails', async () => { throw 'Database error: locked' }, async () => ({}), null, 'Failed to mark breached', null],
  ])('%s', async (_case, update, readAfter, success, failure, readError) => {
    api.reads = 0
    api.readAfter = readAfter
    api.update = update
    const page = {} as { actions: ReturnType<typeof useUrActions>; ur: ReturnType<typeof useUr> }
    function Probe() {
      page.actions = useUrActions()
      page.ur = useUr()
      return null
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(UrProvider, { matterId: 'm1', children: createElement(Probe) })))))
    await vi.waitFor(() => expect(page.ur.detail).not.toBeNull())
    await act(async () => { await page.actions.breach(newUndertaking('m1')) })
    if (success) expect(toast.success).toHaveBeenCalledWith(success)
    else expect(toast.success).not.toHaveBeenCalled()
    if (failure) expect(toast.error).toHaveBeenCalledWith(failure, expect.anything())
    else expect(toast.error).not.toHaveBeenCalled()
    await vi.waitFor(() => expect(page.ur.error).toBe(readError))
  })
})
