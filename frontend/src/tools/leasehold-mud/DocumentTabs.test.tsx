import { createElement, type ComponentType } from 'react'
import { describe, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ lmudApi: { listGenerated: vi.fn(), listAuditLog: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { ExportTab, HistoryTab } from './DocumentTabs'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const generated = { id: 'g1', matter_id: 'm1', title: 'Replies to pre-contract enquiries', created_at: '2026-03-05T10:00:00Z', merged_text: 'Text' }
const entry = { id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }

describe('the leasehold lists of generated documents and the audit trail', () => {
  // A failed read is said in the tool's own words alone.
  it.each<[string, ComponentType<TabProps>, 'listGenerated' | 'listAuditLog', unknown[], string, string, string]>([
    ['export', ExportTab, 'listGenerated', [generated], 'Replies to pre-contract enquiries', 'No documents generated for this case yet.', 'Failed to load documents'],
    ['history', HistoryTab, 'listAuditLog', [entry], 'Generate — ', 'No audit entries yet.', 'Failed to load audit trail'],
  ])('the %s tab shows each answer as it is', async (_name, Tab, command, rows, row, empty, failed) => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.lmudApi[command], screen: createElement(Tab, { matterId: 'm1' } as TabProps), rows, row, empty,
      toastError: toast.error, said: [failed], reason: 'Database error: disk I/O error' })
  })
})
