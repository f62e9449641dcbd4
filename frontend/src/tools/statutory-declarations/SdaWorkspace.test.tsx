import { createElement, type ComponentType } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ sdaApi: { listGenerated: vi.fn(), listAuditLog: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { ExportTab, HistoryTab } from './SdaWorkspace'

const { screen } = screenEachTest()
const reason = 'Database error: disk I/O error'
const generated = { id: 'g1', matter_id: 'm1', title: 'Statutory declaration of identity', created_at: '2026-03-05T10:00:00Z' }
const entry = { id: 'a1', matter_id: 'm1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }

describe('the declarations export list and audit trail', () => {
  // A failed read gives the back end's reason beneath the list's own words.
  // Before its answer neither tab claims an empty list.
  it.each<[string, ComponentType<{ matterId: string }>, 'listGenerated' | 'listAuditLog', unknown[], string, string, string, string]>([
    ['export', ExportTab, 'listGenerated', [generated], 'Statutory declaration of identity', 'No declarations generated for this case yet.', 'Failed to load declarations', 'Loading exports…'],
    ['history', HistoryTab, 'listAuditLog', [entry], ' — ', 'No audit entries yet.', 'Failed to load audit trail', 'Audit trail'],
  ])('the %s tab shows each answer as it is', async (_name, Tab, command, rows, row, empty, failed, reading) => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.sdaApi[command], screen: createElement(Tab, { matterId: 'm1' }), rows, row, empty,
      toastError: toast.error, said: [failed, { description: reason }], reason, reading })
  })
})
