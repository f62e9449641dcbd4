// Each tool's History tab hands the workspace the document its restore
// answered, and a read of the workspace failing after the restore leaves it
// told as made ("Version restored"), never as failed.
import { act, createElement, type ComponentType } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }))
const api = vi.hoisted(() => ({ listVersions: vi.fn(), saveVersion: vi.fn(), restoreVersion: vi.fn(), listAuditLog: vi.fn(), listChaseLog: vi.fn() }))
const workspace = vi.hoisted(() => ({ matterId: 'm1', detail: null as unknown, actor: null, refreshDetail: vi.fn(), saveWaitingEdit: vi.fn() }))
const keys = vi.hoisted(() => ({
  detail: (m: string) => ['detail', m], versions: (m: string) => ['versions', m], audit: (m: string) => ['audit', m], context: (m: string) => ['context', m],
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./undertakings-register/api', () => ({ urApi: api }))
vi.mock('./undertakings-register/UrContext', () => ({ useUr: () => workspace, urKeys: keys }))
vi.mock('./deadline-diary/api', () => ({ ddApi: api }))
vi.mock('./deadline-diary/DdContext', () => ({ useDd: () => workspace, ddKeys: keys }))
vi.mock('./requisitions-on-title/api', () => ({ rotApi: api }))
vi.mock('./requisitions-on-title/RotContext', () => ({ useRot: () => workspace }))
vi.mock('./inheritance-tax/api', () => ({ itApi: api }))
vi.mock('./inheritance-tax/ItContext', () => ({ useIt: () => workspace, itKeys: keys }))
vi.mock('../components/drafting/DraftContext', () => ({
  useWd: () => workspace, useDraftKeys: () => keys,
  useDraftTool: () => ({ api: { listDraftVersions: api.listVersions, saveDraftVersion: api.saveVersion, restoreDraftVersion: api.restoreVersion } }),
}))
import UrHistoryTab from './undertakings-register/HistoryTab'
import DdHistoryTab from './deadline-diary/HistoryTab'
import RotHistoryTab from './requisitions-on-title/HistoryTab'
import { HistoryTab as ItHistoryTab } from './inheritance-tax/tabs'
import DraftVersionsTab from '../components/drafting/VersionsTab'

const { screen } = screenEachTest()

describe("a tool's History tab restoring a version whose read after it fails", () => {
  it.each<[string, ComponentType]>([
    ['the undertakings register', UrHistoryTab],
    ['the deadline diary', DdHistoryTab],
    ['requisitions on title', RotHistoryTab],
    ['inheritance tax', ItHistoryTab],
    ['a will draft', DraftVersionsTab],
  ])('in %s shows the restored document and says "Version restored"', async (_tool, Tab) => {
    const restored = { matter_id: 'm1', updated_at: '2027-01-04T09:00:00Z' }
    api.listVersions.mockResolvedValue([{ id: 'v1', label: 'Before completion', created_at: '2027-01-03T10:00:00Z' }])
    api.restoreVersion.mockResolvedValue(restored)
    api.listAuditLog.mockResolvedValue([])
    api.listChaseLog.mockResolvedValue([])
    workspace.refreshDetail.mockRejectedValue('Database error: disk I/O error')
    workspace.saveWaitingEdit.mockResolvedValue(undefined)
    // The draft's tab is drawn only over a draft on screen.
    workspace.detail = { matter_id: 'm1', updated_at: '2027-01-03T10:00:00Z' }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(Tab))))
    await act(async () => { await vi.waitFor(() => buttonNamed('Restore')) })
    await act(async () => buttonNamed('Restore').click())
    await act(async () => { await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Version restored')) })
    expect(api.restoreVersion).toHaveBeenCalledWith('v1')
    expect(workspace.refreshDetail).toHaveBeenCalledWith(expect.objectContaining(restored))
    expect(toast.error).not.toHaveBeenCalled()
  })
})
