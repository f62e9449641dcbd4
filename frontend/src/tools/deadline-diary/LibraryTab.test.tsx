// "Accept all" tells what happened to the suggestions: a refused accept as a
// failed accept, and an accept that was stored as accepted even when the
// diary could not be brought up to date after it.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import { toast } from 'sonner'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const api = vi.hoisted(() => ({ ddApi: { suggestForMatter: vi.fn(), acceptSuggestions: vi.fn(), syncMatter: vi.fn(), listIssues: vi.fn(async () => []) } }))
const refreshDetail = vi.hoisted(() => vi.fn(async () => {}))
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))
vi.mock('./api', () => api)
vi.mock('./DdContext', () => ({
  ddKeys: { issues: ['deadline-diary-issues'] },
  failToast: vi.fn(),
  reasonToast: vi.fn(),
  useDd: () => ({ matterId: 'm1', actor: 'p1', refreshDetail }),
}))
import { failToast, reasonToast } from './DdContext'
import LibraryTab from './LibraryTab'

const { screen } = screenEachTest()

const suggestion = { template_key: 'closing_date', title: 'Closing date', description: 'Agreed closing', category: 'completion', source_tool: 'contract-for-sale', suggested_due_date: '2026-06-01', reason: 'key_date' }

describe('accepting the suggested deadlines', () => {
  it.each<[string, { accept?: unknown; sync?: unknown }, { success: boolean; reason?: [string, unknown]; fail?: [string, unknown]; cleared: boolean }]>([
    ['all stored and synchronised', {}, { success: true, cleared: true }],
    ['refused', { accept: 'the matter is in the bin' }, { success: false, reason: ['Failed to accept suggestions', 'the matter is in the bin'], cleared: false }],
    ['stored, the diary not synchronised after it', { sync: 'the diary is locked' }, { success: true, fail: ['Failed to sync matter deadlines', 'the diary is locked'], cleared: true }],
  ])('%s', async (_case, refusals, told) => {
    api.ddApi.suggestForMatter.mockResolvedValue([suggestion])
    api.ddApi.acceptSuggestions.mockImplementation(async () => { if (refusals.accept) throw refusals.accept })
    api.ddApi.syncMatter.mockImplementation(async () => { if (refusals.sync) throw refusals.sync })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><LibraryTab /></QueryClientProvider>))
    await act(async () => buttonNamed('Suggest for matter').click())
    await act(async () => buttonNamed('Accept all (1)').click())
    expect(api.ddApi.acceptSuggestions).toHaveBeenCalledTimes(1)
    expect(vi.mocked(toast.success).mock.calls).toEqual(told.success ? [['Suggestions accepted']] : [])
    expect(vi.mocked(reasonToast).mock.calls).toEqual(told.reason ? [told.reason] : [])
    expect(vi.mocked(failToast).mock.calls).toEqual(told.fail ? [told.fail] : [])
    // Accepted suggestions leave the list, so nothing is left to accept a second time; the diary is read again.
    expect(document.querySelector('[data-testid="dd-suggestions"]') === null).toBe(told.cleared)
    expect(refreshDetail).toHaveBeenCalledTimes(told.cleared ? 1 : 0)
  })
})
