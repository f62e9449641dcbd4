import { act, createElement, type ComponentType } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ sdaApi: { listGenerated: vi.fn(), listAuditLog: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { ExportTab, HistoryTab } from './SdaWorkspace'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const reason = 'Database error: disk I/O error'
const generated = { id: 'g1', matter_id: 'm1', title: 'Statutory declaration of identity', created_at: '2026-03-05T10:00:00Z' }
const entry = { id: 'a1', matter_id: 'm1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }

describe('the declarations export list and audit trail', () => {
  // Each list's answer shows as it is: its rows, its empty card, or (for a
  // read that failed) the reason in a toast and no claim of none.
  it.each<[string, ComponentType<{ matterId: string }>, 'listGenerated' | 'listAuditLog', unknown[], string, string, string]>([
    ['export', ExportTab, 'listGenerated', [generated], 'Statutory declaration of identity', 'No declarations generated for this case yet.', 'Failed to load declarations'],
    ['history', HistoryTab, 'listAuditLog', [entry], ' — ', 'No audit entries yet.', 'Failed to load audit trail'],
  ])('the %s tab', async (_name, Tab, command, rows, row, empty, failed) => {
    for (const [answer, shown] of [[async () => rows, row], [async () => [], empty], [async () => Promise.reject(reason), null]] as const) {
      vi.clearAllMocks()
      await act(async () => screen.root.render(null))
      api.sdaApi[command].mockImplementation(answer)
      await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(Tab, { matterId: 'm1' }))))
      expect(api.sdaApi[command]).toHaveBeenCalledWith('m1')
      if (shown) {
        await vi.waitFor(() => expect(card()).toContain(shown))
        expect(toast.error).not.toHaveBeenCalled()
      } else {
        await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(failed, { description: reason }))
        expect(card()).not.toContain(empty)
      }
    }
  })
})
