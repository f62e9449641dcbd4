// Starring a template: only for a signed-in profile, and a refusal is told in
// the screen's own words, never the back end's (as every leasehold action is).
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { heldReads, mountReading } from '../../lib/testReads'
import { mountEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
const session = vi.hoisted(() => ({ current: null as null | { profileId: string; isMaster: boolean } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => session.current }))
const api = vi.hoisted(() => ({ toggleFavourite: vi.fn(), listTemplates: vi.fn() }))
vi.mock('./api', () => ({ lmudApi: api }))
import type { LmudTemplate } from './api'
import { useFavourite } from './documents'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
mountEachTest((r) => { root = r })
beforeEach(() => { vi.clearAllMocks(); api.listTemplates.mockResolvedValue([]) })

// Draws a component holding the hook and answers the starring function it made.
async function starrer() {
  const page = await mountReading(root, () => ({ star: useFavourite() }), heldReads())
  return page.star
}
const template = { id: 'tpl-1' } as LmudTemplate

describe('starring a leasehold template', () => {
  it('calls nothing while no profile is signed in', async () => {
    session.current = null
    const star = await starrer()
    await act(async () => star(template))
    expect(api.toggleFavourite).not.toHaveBeenCalled()
  })

  it.each([
    ['the back end refuses', 'Database error: database is locked', 'Failed to update favourite'],
    ['the page itself fails', new Error('The answer could not be read'), 'The answer could not be read'],
  ])('says its own words when %s', async (_case, refusal, shown) => {
    session.current = { profileId: 'p-1', isMaster: false }
    api.toggleFavourite.mockRejectedValue(refusal)
    const star = await starrer()
    await act(async () => star(template))
    expect(api.toggleFavourite).toHaveBeenCalledWith('p-1', 'tpl-1')
    expect(vi.mocked(toast.error).mock.calls).toEqual([[shown]])
  })
})
