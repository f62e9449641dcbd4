import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ lmudApi: { listGenerated: vi.fn(), listAuditLog: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { ExportTab, HistoryTab } from './DocumentTabs'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const generated = { id: 'g1', matter_id: 'm1', title: 'Replies to pre-contract enquiries', created_at: '2026-03-05T10:00:00Z', merged_text: 'Text' }
const entry = { id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }

describe('the leasehold lists of generated documents and the audit trail', () => {
  // Each list's answer shows as it is: its rows, its empty card, or (for a
  // read that failed) the tool's own words in a toast and no claim of none.
  it.each<[string, ComponentType<TabProps>, 'listGenerated' | 'listAuditLog', string, unknown[], string, string]>([
    ['export', ExportTab, 'listGenerated', 'No documents generated for this case yet.', [generated], 'Replies to pre-contract enquiries', 'Failed to load documents'],
    ['history', HistoryTab, 'listAuditLog', 'No audit entries yet.', [entry], 'Generate — ', 'Failed to load audit trail'],
  ])('the %s tab', async (_name, Tab, command, empty, rows, row, failed) => {
    for (const [answer, shown] of [[async () => rows, row], [async () => [], empty], [async () => Promise.reject(reason), null]] as const) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      api.lmudApi[command].mockImplementation(answer)
      const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(Tab, { matterId: 'm1' } as TabProps)))))
      await vi.waitFor(() => expect(api.lmudApi[command]).toHaveBeenCalledWith('m1'))
      if (shown) {
        await vi.waitFor(() => expect(card()).toContain(shown))
        expect(toast.error).not.toHaveBeenCalled()
      } else {
        await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(failed))
        expect(card()).not.toContain(empty)
      }
    }
  })
})
