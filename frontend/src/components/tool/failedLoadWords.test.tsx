// A matter document that could not be read, in each workspace's own words:
// the tools that tell it in fixed words show those alone for a refusal of the
// back end (which arrives as its plain text), and the message of an error the
// page raised itself; the family law workspace shows the back end's text.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, type ComponentType } from 'react'
import type { Root } from 'react-dom/client'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest, untilDrawn } from '../../lib/testRoot'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import ClosingStatementWorkspace from '../../tools/closing-statement/ClosingStatementWorkspace'
import DdWorkspace from '../../tools/deadline-diary/DdWorkspace'
import FlsWorkspace from '../../tools/family-law-separation/Workspace'
import UrWorkspace from '../../tools/undertakings-register/UrWorkspace'
import WdWorkspace from '../../tools/will-drafter/WdWorkspace'

const bridge = vi.hoisted(() => ({ invoke: vi.fn() }))
vi.mock('../../api/bridge', async (original) => {
  const real = await original<typeof import('../../api/bridge')>()
  return { ...real, bridgeCore: { ...real.bridgeCore, invoke: bridge.invoke } }
})
vi.mock('../../lib/matterQueries', async (original) => ({ ...(await original<object>()), useMatter: () => ({ data: { id: 'm1', title: 'Ryan sale', reference: 'KB-1' } }) }))
vi.mock('../../lib/profileSession', async (original) => ({
  ...(await original<object>()),
  useProfile: () => ({ session: { profileId: 'p1', isMaster: true } }),
  useSession: () => ({ profileId: 'p1', isMaster: true }),
}))
vi.mock('./ToolModuleNav', () => ({ default: () => null }))
vi.mock('./MatterContextBanner', () => ({ default: () => null }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }) }))

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => { root = r; host = h })

const refusal = 'Database error: database disk image is malformed'

describe('a matter document that could not be read', () => {
  it.each([
    { tool: 'undertakings', Workspace: UrWorkspace, failure: refusal, shown: 'Failed to load matter' },
    { tool: 'deadline diary', Workspace: DdWorkspace, failure: refusal, shown: 'Failed to load matter' },
    { tool: 'closing statement', Workspace: ClosingStatementWorkspace, failure: refusal, shown: 'Failed to load matter' },
    { tool: 'will drafter', Workspace: WdWorkspace, failure: refusal, shown: 'Failed to load' },
    { tool: 'family law', Workspace: FlsWorkspace, failure: refusal, shown: refusal },
    { tool: 'undertakings, an error the page raised', Workspace: UrWorkspace, failure: new Error('The window was closed'), shown: 'The window was closed' },
    { tool: 'will drafter, an error the page raised', Workspace: WdWorkspace, failure: new Error('The window was closed'), shown: 'The window was closed' },
  ] as { tool: string; Workspace: ComponentType<WorkspaceProps>; failure: unknown; shown: string }[])('$tool', async ({ Workspace, failure, shown }) => {
    bridge.invoke.mockReset().mockImplementation(async (name: string) => {
      if (name.endsWith('_get_detail')) throw failure
      return null
    })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(
      <QueryClientProvider client={client}><MemoryRouter><Workspace matterId="m1" /></MemoryRouter></QueryClientProvider>,
    ))
    await untilDrawn(() => expect(host.querySelector('[role="alert"]')?.textContent).toBe(shown))
    expect(bridge.invoke.mock.calls.some(([name]) => String(name).endsWith('_get_detail'))).toBe(true)
    client.clear()
  })
})
