// An arrangement typed and still waiting for its autosave when a command on
// the matter's rows (an invoice, a timer, an entry) reloads the document is
// stored first, and the reloaded copy holds it.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

interface Doc { matter_id: string; billing: { narrative: string }; updated_at: string }
let stored: Doc
const api = vi.hoisted(() => ({
  getDetail: vi.fn(), saveDetail: vi.fn(), listStaff: vi.fn(async () => []), getSettings: vi.fn(async () => null),
}))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), trbApi: api }))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
import { TbProvider, useTb, type TbState } from './TbContext'

const { screen } = screenEachTest()
const page: { tb?: TbState } = {}
function Probe() { page.tb = useTb(); return null }

describe('the billing workspace reloaded after a command', () => {
  it('stores the arrangement still waiting for its save first', async () => {
    stored = { matter_id: 'm1', billing: { narrative: '' }, updated_at: '1' }
    api.getDetail.mockImplementation(async () => ({ ...stored }))
    api.saveDetail.mockImplementation(async (d: Doc) => { stored = { ...d, updated_at: String(Number(stored.updated_at) + 1) }; return stored })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TbProvider, { matterId: 'm1', children: createElement(Probe) }))))
    await vi.waitFor(() => expect(page.tb?.detail).toBeTruthy())
    await act(async () => page.tb!.updateDetail((d) => ({ ...d, billing: { narrative: 'Itemised' } }) as never))
    await act(async () => page.tb!.refreshAll())
    expect(stored.billing.narrative).toBe('Itemised')
    expect((page.tb!.detail as unknown as Doc).billing.narrative).toBe('Itemised')
  })
})
