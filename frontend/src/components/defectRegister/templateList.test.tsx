// A register's template library as the signed-in profile reads it: the farm's
// list is the viewer's own, so with nobody signed in it is not read at all;
// the title defects list is read with no profile too.
import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const session = vi.hoisted(() => ({ current: null as { profileId: string; isMaster: boolean } | null }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => session.current }))
import { farmKit } from '../../tools/agricultural-farm/kit'
import { tdrKit } from '../../tools/title-defects-resolver/kit'
import { useRegisterTemplates } from './documents'
import type { DefectRegisterKit } from './kit'

const { screen } = screenEachTest()

function Library({ kit }: { kit: DefectRegisterKit }) {
  const { query } = useRegisterTemplates(kit)
  return <p data-testid="library">{query.isSuccess ? 'read' : query.fetchStatus}</p>
}

describe('a register\u2019s template library', () => {
  it.each<[string, DefectRegisterKit, string | null, string, (string | null)[][]]>([
    ['the farm, signed in', farmKit, 'p1', 'read', [['p1']]],
    ['the farm, nobody signed in', farmKit, null, 'idle', []],
    ['title defects, nobody signed in', tdrKit, null, 'read', [[null]]],
  ])('%s', async (_case, kit, profileId, state, calls) => {
    session.current = profileId ? { profileId, isMaster: false } : null
    const listTemplates = vi.fn(async () => [])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(
      <QueryClientProvider client={client}><Library kit={{ ...kit, api: { ...kit.api, listTemplates } } as DefectRegisterKit} /></QueryClientProvider>,
    ))
    // Waited for inside act, where the read's answer lands.
    await act(async () => { await vi.waitFor(() => expect(document.querySelector('[data-testid="library"]')?.textContent).toBe(state)) })
    expect(listTemplates.mock.calls).toEqual(calls)
  })
})
