// An arrangement typed and still waiting for its autosave when a command on
// the matter's rows (an invoice, a timer, an entry) reloads the document is
// stored first, and the reloaded copy holds it. When that save fails the
// arrangement stays on screen, still to be saved, over the rows read again.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { toast } from 'sonner'

interface Doc { matter_id: string; billing: { narrative: string }; time_entries?: string[]; updated_at: string }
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

  it('keeps the arrangement on screen and waiting when its save fails, over the rows read again', async () => {
    stored = { matter_id: 'm1', billing: { narrative: '' }, time_entries: [], updated_at: '1' }
    api.getDetail.mockImplementation(async () => ({ ...stored }))
    api.saveDetail.mockRejectedValue('Database error: database is locked')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(TbProvider, { matterId: 'm1', children: createElement(Probe) }))))
    await vi.waitFor(() => expect(page.tb?.detail).toBeTruthy())
    await act(async () => page.tb!.updateDetail((d) => ({ ...d, billing: { narrative: 'Itemised' } }) as never))
    // A time entry recorded: the command was made, and refreshing after it is not told as failed.
    stored = { ...stored, time_entries: ['Drafting the contract'], updated_at: '2' }
    await act(async () => page.tb!.refreshAll())
    expect(toast.error).toHaveBeenCalledWith('Database error: database is locked')
    expect(page.tb!.detail as unknown as Doc).toMatchObject({ billing: { narrative: 'Itemised' }, time_entries: ['Drafting the contract'] })
    expect(page.tb!.saveStatus).toBe('error')
    // Still waiting: the next save sends it.
    api.saveDetail.mockImplementation(async (d: Doc) => { stored = { ...d, updated_at: '3' }; return stored })
    await act(async () => { await page.tb!.saveNow() })
    expect(stored.billing.narrative).toBe('Itemised')
  })
})
