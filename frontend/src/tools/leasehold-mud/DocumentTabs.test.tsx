import { act, createElement, type ComponentType, type ReactElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ lmudApi: { listGenerated: vi.fn(), listAuditLog: vi.fn(), listPlaceholderCatalog: vi.fn(), listAvailableFields: vi.fn() } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import { ExportTab, GuideTab, HistoryTab } from './DocumentTabs'
import { TemplateEditorPanel } from '../../components/tool/templates'
import { categories, editorClient } from './documents'
import { leaseholdWords, TOOL_ID } from './model'
import type { LmudTemplate } from './api'
import type { TabProps } from './tabs'

const { screen } = screenEachTest()
const generated = { id: 'g1', matter_id: 'm1', title: 'Replies to pre-contract enquiries', created_at: '2026-03-05T10:00:00Z', merged_text: 'Text' }
const entry = { id: 'a1', action: 'generate', created_at: '2026-03-05T10:00:00Z' }
const customEntry = { id: 'a2', action: 'generate_custom_blank', created_at: '2026-03-05T11:00:00Z' }

describe('the leasehold lists of generated documents and the audit trail', () => {
  // A failed read is said in the tool's own words alone.
  it.each<[string, ComponentType<TabProps>, 'listGenerated' | 'listAuditLog', unknown[], string, string, string]>([
    ['export', ExportTab, 'listGenerated', [generated], 'Replies to pre-contract enquiries', 'No documents generated for this case yet.', 'Failed to load documents'],
    ['history', HistoryTab, 'listAuditLog', [entry], 'Generate — ', 'No audit entries yet.', 'Failed to load audit trail'],
    ['history of a custom blank', HistoryTab, 'listAuditLog', [customEntry], 'Generate custom blank — ', 'No audit entries yet.', 'Failed to load audit trail'],
  ])('the %s tab shows each answer as it is', async (_name, Tab, command, rows, row, empty, failed) => {
    await expectListShowsEachAnswer({ root: screen.root, read: api.lmudApi[command], screen: createElement(Tab, { matterId: 'm1' } as TabProps), rows, row, empty,
      toastError: toast.error, said: [failed], reason: 'Database error: disk I/O error' })
  })
})

describe('the leasehold placeholder guide', () => {
  const firmFile = { id: 't1', title: 'Deed of assignment', category: 'deed_of_assignment', source_type: 'uploaded_docx', file_path: 'templates/leasehold-mud/t1.docx', body_template: '', detected_placeholders: [], placeholder_map: {} } as unknown as LmudTemplate
  // A catalogue that cannot be read is said in the tool's own words alone, in
  // the toast and in its place, as every leasehold failure is.
  it.each<[string, ReactElement]>([
    ['the Guide tab (full form)', createElement(GuideTab, { matterId: 'm1' } as TabProps)],
    ['a firm file in the template editor (compact form)', createElement(TemplateEditorPanel<LmudTemplate>, { template: firmFile, availableFields: [], onUpdated: () => {}, client: editorClient, categories, toolId: TOOL_ID, words: leaseholdWords })],
  ])('%s shows a failed catalogue without the back end\'s words', async (_where, shown) => {
    api.lmudApi.listPlaceholderCatalog.mockRejectedValue('Database error: disk I/O error')
    api.lmudApi.listAvailableFields.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, shown))))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="placeholder-guide-read-failed"]')?.textContent).toContain('The placeholder catalog could not be read'))
    expect(toast.error).toHaveBeenCalledWith('Could not load placeholder catalog')
    expect(document.body.textContent).not.toContain('disk I/O error')
  })
})
