// The bundle workspace's state when the back end holds no workspace for the
// matter: the screens get a new one to work on, not "matter not found".
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const api = vi.hoisted(() => ({ courtBundleApi: { getDetail: vi.fn(), saveDetail: vi.fn(), evaluateCompliance: vi.fn() } }))
vi.mock('./api', () => api)
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: null }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1' }) }))
vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn(), warning: vi.fn() } }))
import { BundleProvider, useBundle, type BundleState } from './BundleContext'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let seen: BundleState
function Probe() {
  seen = useBundle()
  return null
}
async function show(matterId: string) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => root.render(<QueryClientProvider client={client}><BundleProvider matterId={matterId}><Probe /></BundleProvider></QueryClientProvider>))
  await act(() => vi.advanceTimersByTimeAsync(0))
}
beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(new Date('2026-05-04T10:15:30.250Z'))
  vi.clearAllMocks()
  api.courtBundleApi.evaluateCompliance.mockResolvedValue({ can_export: true, issues: [], checked_at: null })
  root = createRoot(document.createElement('div'))
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('BundleProvider', () => {
  it('works on a new workspace when the back end holds none for the matter, and stores nothing until a change', async () => {
    api.courtBundleApi.getDetail.mockResolvedValue(null)
    await show('m7')
    expect(api.courtBundleApi.getDetail).toHaveBeenCalledWith('m7')
    const d = seen.detail
    expect(seen.loading).toBe(false)
    expect(seen.error).toBeNull()
    expect(d?.active_bundle_id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(d).toEqual({
      schema_version: 1,
      matter_id: 'm7',
      active_bundle_id: d?.active_bundle_id,
      bundles: [{ id: d?.active_bundle_id, label: 'Main bundle', template_id: 'book_of_pleadings', status: 'draft', version_label: 'v1', sections: [], total_pages: null, estimated_sheets: null }],
      meta: { mode: 'quick', catalog_version: '2026.1', simple_view: false, court_view: false, hearing_date: null, filing_deadline: null, court_name: null, list_type: null, finalize_acknowledged: false },
      compliance: null,
      index_rows: [],
      created_at: '2026-05-04T10:15:30.250Z',
      updated_at: '2026-05-04T10:15:30.250Z',
    })
    await act(() => vi.advanceTimersByTimeAsync(5_000))
    expect(api.courtBundleApi.saveDetail).not.toHaveBeenCalled()
    expect(seen.saveStatus).toBe('idle')
  })
})
