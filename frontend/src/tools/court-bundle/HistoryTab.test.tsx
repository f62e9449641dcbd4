// A restore is shown from the workspace it answers (handed to the
// workspace's refresh): the read of the workspace that follows it only
// brings the screen up to date.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import type { BundleWorkspaceDetail } from './api'
import { newWorkspaceDetail } from './model'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }))
const api = vi.hoisted(() => ({ listVersions: vi.fn(), saveVersion: vi.fn(), restoreVersion: vi.fn() }))
const bundle = vi.hoisted(() => ({ matterId: 'm1', refreshDetail: vi.fn(), saveWaitingEdit: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => ({ courtBundleApi: api }))
vi.mock('./BundleContext', () => ({
  useBundle: () => bundle,
  bundleKeys: { detail: (m: string) => ['court-bundle', m], versions: (m: string) => ['court-bundle-versions', m] },
}))
import HistoryTab from './HistoryTab'

const { screen } = screenEachTest()

describe('the bundle history tab restoring a version', () => {
  it('shows the restored workspace and says so, though the read after it fails', async () => {
    const restored: BundleWorkspaceDetail = { ...newWorkspaceDetail('m1'), updated_at: '2027-01-04T09:00:00Z' }
    api.listVersions.mockResolvedValue([{ id: 'v1', label: 'Before hearing', created_at: '2027-01-03T10:00:00Z' }])
    api.restoreVersion.mockResolvedValue(restored)
    bundle.refreshDetail.mockRejectedValue('Database error: disk I/O error')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(HistoryTab))))
    await act(async () => { await vi.waitFor(() => buttonNamed('Restore')) })
    await act(async () => buttonNamed('Restore').click())
    await act(async () => { await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Version restored')) })
    expect(api.restoreVersion).toHaveBeenCalledWith('v1')
    expect(bundle.refreshDetail).toHaveBeenCalledWith(restored)
    expect(toast.error).not.toHaveBeenCalled()
  })
})
