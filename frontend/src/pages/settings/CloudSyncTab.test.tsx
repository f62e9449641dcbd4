import { act } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { makeDefaultAppSettings } from '../../lib/settings'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({
  getSyncState: vi.fn(),
  graphGetStatus: vi.fn(),
  graphSyncNow: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('../../api/sync', async (original) => ({ ...(await original<object>()), ...api }))
vi.mock('../../api/dataSafety', async (original) => ({ ...(await original<object>()), detectOnedriveSyncFolder: vi.fn(async () => null) }))
const settings = vi.hoisted(() => ({ current: {} as Record<string, unknown> }))
vi.mock('../../providers/SettingsProvider', () => ({
  useAppSettings: () => ({ settings: settings.current, updateSettings: vi.fn(async () => {}) }),
}))
import { CloudSyncTab } from './CloudSyncTab'

const { screen } = screenEachTest()

// A OneDrive run that stops part-way keeps what it delivered: the changes it
// sent are processed, so the page must stop counting them as pending.
describe('the OneDrive "Sync now"', () => {
  it('reads the sync status again when the run fails part-way', async () => {
    const base = makeDefaultAppSettings()
    settings.current = { ...base, sync: { ...base.sync, graph_enabled: true, graph_client_id: '6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d' } }
    const state = (pending: number) => ({ enabled: false, status: 'disabled', last_synced_at: null, pending_changes: pending, error_message: null, last_import_summary: null })
    api.getSyncState.mockResolvedValueOnce(state(3)).mockResolvedValue(state(1))
    api.graphGetStatus.mockResolvedValue({ enabled: true, connected: true, account_email: 'ann@firm.ie', last_synced_at: null, remote_path: 'Tollbrae/qbr-data' })
    api.graphSyncNow.mockRejectedValue('OneDrive upload failed for Tollbrae/qbr-data/matters/m2.json: quota exceeded')
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    await act(async () => screen.root.render(<MemoryRouter><QueryClientProvider client={client}><CloudSyncTab /></QueryClientProvider></MemoryRouter>))
    const text = () => document.body.textContent ?? ''
    await vi.waitFor(() => expect(text()).toContain('3 pending'))
    const syncNow = () => [...document.body.querySelectorAll('button')].filter((b) => b.textContent?.trim() === 'Sync now')
    await vi.waitFor(() => expect(syncNow()[1]?.disabled).toBe(false))
    await act(async () => syncNow()[1].click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    await vi.waitFor(() => expect(text()).toContain('1 pending'))
    expect(text()).not.toContain('3 pending')
  })
})
