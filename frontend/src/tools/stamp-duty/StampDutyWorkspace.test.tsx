// The workspace's failure toasts for "Load sample" and the package export: a
// command's refusal (the bridge rejects with the back end's words, a plain
// string) is told in the action's fixed words alone, while a failure the page
// raised itself (an error object) says its own message, which no fixed text
// could have foreseen.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  getDetail: vi.fn(), saveDetail: vi.fn(), loadSampleData: vi.fn(), exportZip: vi.fn(),
  getMatterContext: vi.fn(), getRateTable: vi.fn(), calculate: vi.fn(),
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
import StampDutyWorkspace from './StampDutyWorkspace'

const { screen } = screenEachTest()

// A stored file with no scenario: nothing is calculated, the buttons stand.
const stored = { matter_id: 'm1', meta: { simple_view: false, execution_date: null }, scenarios: [], properties: [], parties: [], updated_at: 'stored' }

describe('the workspace tells a failed sample or export', () => {
  it.each<[string, 'loadSampleData' | 'exportZip', string, unknown, string]>([
    ['a refused sample', 'loadSampleData', 'Load sample', 'Database error: disk I/O error', 'Failed to load sample data'],
    ['a sample the page failed itself', 'loadSampleData', 'Load sample', new Error('The sample answer could not be shown'), 'The sample answer could not be shown'],
    ['a refused export', 'exportZip', 'Export package', 'No primary scenario to export', 'Export failed'],
    ['an export the page failed itself', 'exportZip', 'Export package', new Error('The package answer could not be shown'), 'The package answer could not be shown'],
  ])('%s', async (_name, command, button, failure, said) => {
    api.getDetail.mockResolvedValue(stored)
    api.getMatterContext.mockResolvedValue([])
    api.getRateTable.mockReturnValue(new Promise(() => {}))
    api[command].mockRejectedValue(failure)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } })
    await act(async () => screen.root.render(
      createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(StampDutyWorkspace, { matterId: 'm1' }))),
    ))
    await vi.waitFor(() => buttonNamed(button))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls).toEqual([[said]])
  })
})
