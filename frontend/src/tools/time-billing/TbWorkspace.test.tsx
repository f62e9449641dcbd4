// A matter's billing document that cannot be read (its stored arrangement
// does not read) is told in the back end's words on every tab, never drawn as
// a default arrangement open to editing and saving over the stored one.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({
  getDetail: vi.fn(), saveDetail: vi.fn(), saveMatterBilling: vi.fn(),
  listStaff: vi.fn(async () => []), getSettings: vi.fn(async () => null),
}))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
import TbWorkspace from './TbWorkspace'

const { screen } = screenEachTest()
const reason = 'Database error: Invalid column type Text at index: 4, name: cap_cents'

describe('the billing workspace', () => {
  it.each(['billing', 'overview', 'invoices'])('on the %s tab shows a document that cannot be read as the reason, with no form', async (tab) => {
    api.getDetail.mockImplementation(async () => Promise.reject(reason))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(MemoryRouter, { initialEntries: [`/matters/m1/${tab}?tool=time-billing`] }, createElement(TbWorkspace, { matterId: 'm1' })))))
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toContain(reason))
    expect(document.querySelectorAll('input, select, textarea')).toHaveLength(0)
    expect(api.saveDetail).not.toHaveBeenCalled()
    expect(api.saveMatterBilling).not.toHaveBeenCalled()
  })
})
