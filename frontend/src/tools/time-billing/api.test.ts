import { beforeEach, expect, it, vi } from 'vitest'

const invoke = vi.hoisted(() => vi.fn())
vi.mock('../../api/bridge', () => ({ bridgeCore: Object.freeze({ invoke, transformCallback: vi.fn(), convertFileSrc: vi.fn() }) }))
import { trbApi } from './api'

beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue([])
})

const viewer = { viewerProfileId: 'p1', viewerIsMaster: false }

// The archive's filter names only the search, null while the box is empty.
it.each<[string, string | null, unknown]>([
  ['an empty box', null, { search: null }],
  ['a typed search', 'INV-2026', { search: 'INV-2026' }],
])('the archive search for %s sends the filter with its search alone', async (_name, search, filter) => {
  await trbApi.searchArchive(search, viewer)
  expect(invoke.mock.calls).toEqual([['trb_search_archive', { filter, viewerProfileId: 'p1', viewerIsMaster: false }]])
})
