import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: false }) }))
import { RegisterArchiveTab } from './GuideArchiveExport'
import type { DefectRegisterKit } from './kit'

const { screen } = screenEachTest()
const hit = { document: { id: 'd1', title: 'Statutory declaration of possession', created_at: '2026-03-05T10:00:00Z' }, matter_title: 'Murphy sale', matter_reference: 'MUR-1' }

describe('RegisterArchiveTab', () => {
  // A search that failed is told through the tool's own failure toast.
  it('shows each answer to the search as it is', async () => {
    const kit = { mark: 'tdr', searchArchive: vi.fn(), fail: vi.fn() }
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: kit.searchArchive,
      screen: createElement(RegisterArchiveTab, { kit: kit as unknown as DefectRegisterKit, rich: false, hitLine: (h) => h.matter_title }),
      rows: [hit], row: 'Statutory declaration of possession', empty: 'No archived documents yet.', toastError: kit.fail, said: ['Failed to search archive', reason], reason })
  })

  // A matter's archive asks for that matter's documents only; without one the
  // search spans the matters the profile may see.
  it.each([['m7', { matter_id: 'm7', search: null }], [undefined, { search: null }]])('with matter %s searches %o', async (matterId, filter) => {
    const kit = { mark: 'aft', searchArchive: vi.fn().mockResolvedValue([]), fail: vi.fn() }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(RegisterArchiveTab, { kit: kit as unknown as DefectRegisterKit, rich: true, matterId, hitLine: (h) => h.matter_title })))))
    await vi.waitFor(() => expect(kit.searchArchive).toHaveBeenCalled())
    expect(kit.searchArchive.mock.calls[0][0]).toEqual(filter)
  })
})
