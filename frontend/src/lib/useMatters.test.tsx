// A new case always goes to the back end with an owner: one the screen left
// out is the signed-in profile, and with nobody signed in nothing is sent.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import type { Root } from 'react-dom/client'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { ProfileSession } from './profileSession'
import { mountEachTest } from './testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
const bridge = vi.hoisted(() => ({ createMatter: vi.fn(), listMatters: vi.fn() }))
vi.mock('../api/matters', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  mattersApi: { createMatter: bridge.createMatter, listMatters: bridge.listMatters },
}))
const signedIn = vi.hoisted(() => ({ session: null as ProfileSession | null }))
vi.mock('./profileSession', () => ({ useProfile: () => ({ session: signedIn.session }) }))
import { useMatters } from './useMatters'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const on: { root?: Root } = {}
mountEachTest((root) => Object.assign(on, { root }))

beforeEach(() => {
  bridge.createMatter.mockReset().mockImplementation(async (input: { title: string }) => ({ id: 'm1', ...input }))
  bridge.listMatters.mockReset().mockResolvedValue([])
})

async function mountMatters() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  const page: { matters?: ReturnType<typeof useMatters> } = {}
  function Probe() {
    page.matters = useMatters()
    return null
  }
  await act(async () => on.root!.render(<QueryClientProvider client={client}><Probe /></QueryClientProvider>))
  return page.matters!
}

describe('a new case and its owner', () => {
  it.each([
    ['the owner the screen names', { profileId: 'p-ann', displayName: 'Ann', isMaster: true }, 'p-sol', 'p-sol'],
    ['the signed-in profile when the screen names none', { profileId: 'p-ann', displayName: 'Ann', isMaster: false }, null, 'p-ann'],
  ])('goes to %s', async (_case, session, named, owner) => {
    signedIn.session = session
    const { createMatter } = await mountMatters()
    await createMatter({ title: 'Sale of 4 Main St', profile_id: named, tool_ids: ['time-billing'] })
    expect(bridge.createMatter).toHaveBeenCalledWith({ title: 'Sale of 4 Main St', profile_id: owner, tool_ids: ['time-billing'] })
  })

  it('is not sent with nobody signed in, and says why', async () => {
    signedIn.session = null
    const { createMatter } = await mountMatters()
    await expect(createMatter({ title: 'Sale of 4 Main St', profile_id: null })).rejects.toThrow('Sign in to open a case')
    expect(bridge.createMatter).not.toHaveBeenCalled()
  })
})
