import { act, createElement, type ComponentType } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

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

describe('a list the export or history tab could not read', () => {
  // Said in the list's place with its reason, and read again on "Try again".
  it.each<[string, ComponentType<{ matterId: string }>, 'listGenerated' | 'listAuditLog', unknown[], string, string]>([
    ['export', ExportTab, 'listGenerated', [generated], 'The generated declarations could not be read: ', 'Statutory declaration of identity'],
    ['history', HistoryTab, 'listAuditLog', [entry], 'The audit trail could not be read: ', ' — '],
  ])('the %s tab says it with the reason and reads again', async (_name, Tab, command, rows, line, row) => {
    api.sdaApi[command].mockImplementation(async () => Promise.reject(reason))
    await act(async () => screen.root.render(createElement(Tab, { matterId: 'm1' })))
    const page = () => document.body.textContent ?? ''
    await vi.waitFor(() => expect(page()).toContain(line + reason))
    api.sdaApi[command].mockImplementation(async () => rows)
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(page()).toContain(row))
    expect(page()).not.toContain('could not be read')
  })
})
