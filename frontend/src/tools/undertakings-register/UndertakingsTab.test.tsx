// "Add undertaking" stores the new undertaking by its own command; the
// register is then read again. When only that read fails, the undertaking was
// made: no "Failed to create undertaking" (a second press would make another),
// and the failed read is the workspace's own state.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({
  reads: 0,
  created: 0,
  readAfter: null as null | (() => Promise<unknown>),
}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1' }) }))
vi.mock('./api', () => ({
  urApi: {
    getDetail: async (matterId: string) => {
      api.reads += 1
      if (api.reads > 1 && api.readAfter) return api.readAfter()
      return { schema_version: 1, matter_id: matterId, undertakings: [], parties: [], updated_at: '2027-01-04T08:00:00Z' }
    },
    saveDetail: async (d: unknown) => d,
    evaluate: async () => null,
    createUndertaking: async (u: unknown) => { api.created += 1; return u },
  },
}))
import { UrProvider, useUr } from './UrContext'
import UndertakingsTab from './UndertakingsTab'

const { screen } = screenEachTest()

describe('adding an undertaking', () => {
  it.each<[string, () => Promise<unknown>, string | null]>([
    ['the read after it fails', async () => { throw 'Database error: disk I/O error' }, 'Failed to load matter'],
    ['the read after it answers', async () => ({ schema_version: 1, matter_id: 'm1', undertakings: [], parties: [], updated_at: '2027-01-04T09:00:00Z' }), null],
  ])('%s: made once and never told as failed', async (_case, readAfter, readError) => {
    api.reads = 0
    api.created = 0
    api.readAfter = readAfter
    const page = {} as { ur: ReturnType<typeof useUr> }
    function Probe() {
      page.ur = useUr()
      return createElement(UndertakingsTab)
    }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(UrProvider, { matterId: 'm1', children: createElement(Probe) })))))
    await vi.waitFor(() => expect(page.ur.detail).not.toBeNull())
    await act(async () => buttonNamed('Add undertaking').click())
    await vi.waitFor(() => expect(api.created).toBe(1))
    await vi.waitFor(() => expect(page.ur.error).toBe(readError))
    expect(toast.error).not.toHaveBeenCalledWith('Failed to create undertaking', expect.anything())
  })
})
