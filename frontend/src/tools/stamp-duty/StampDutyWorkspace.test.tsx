// The workspace's "Load sample" (busy while it runs, its answer then the
// document), and its failure toasts and the package export's: a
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
import StampDutyWorkspace, { FirstTimeBuyerCheck } from './StampDutyWorkspace'
import { defaultInput } from './rules'

const { screen } = screenEachTest()

// A stored file with no scenario: nothing is calculated, the buttons stand.
const stored = { matter_id: 'm1', meta: { simple_view: false, execution_date: null }, scenarios: [], properties: [], parties: [], updated_at: 'stored' }

async function showWorkspace() {
  api.getDetail.mockResolvedValue(stored)
  api.getMatterContext.mockResolvedValue([])
  api.getRateTable.mockReturnValue(new Promise(() => {}))
  const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } })
  await act(async () => {
    screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(StampDutyWorkspace, { matterId: 'm1' }))))
  })
  return client
}

const tabNames = () => [...document.body.querySelectorAll('[role="tab"]')].map((t) => t.textContent)

describe('"Load sample"', () => {
  // Busy while the command runs; its answer then stands as the document, in
  // the cache and on screen (the sample's simple view drops the scenarios tab).
  it('says it is loading, then puts the sample in place and says so', async () => {
    let answer: (d: unknown) => void = () => {}
    api.loadSampleData.mockReturnValue(new Promise((resolve) => { answer = resolve }))
    const client = await showWorkspace()
    await vi.waitFor(() => buttonNamed('Load sample'))
    expect(tabNames()).toContain('Scenarios')
    await act(async () => buttonNamed('Load sample').click())
    await vi.waitFor(() => expect(buttonNamed('Loading…').disabled).toBe(true))
    const sample = { ...stored, meta: { simple_view: true, execution_date: '2026-03-01' }, updated_at: 'sample' }
    await act(async () => answer(sample))
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sample stamp duty calculation loaded'))
    expect(client.getQueryData(['stamp-duty', 'm1'])).toEqual(sample)
    await vi.waitFor(() => expect(tabNames()).not.toContain('Scenarios'))
    expect(buttonNamed('Load sample').disabled).toBe(false)
  })
})

describe('the workspace tells a failed sample or export', () => {
  it.each<[string, 'loadSampleData' | 'exportZip', string, unknown, string]>([
    ['a refused sample', 'loadSampleData', 'Load sample', 'Database error: disk I/O error', 'Failed to load sample data'],
    ['a sample the page failed itself', 'loadSampleData', 'Load sample', new Error('The sample answer could not be shown'), 'The sample answer could not be shown'],
    ['a refused export', 'exportZip', 'Export package', 'No primary scenario to export', 'Export failed'],
    ['an export the page failed itself', 'exportZip', 'Export package', new Error('The package answer could not be shown'), 'The package answer could not be shown'],
  ])('%s', async (_name, command, button, failure, said) => {
    api[command].mockRejectedValue(failure)
    await showWorkspace()
    await vi.waitFor(() => buttonNamed(button))
    await act(async () => buttonNamed(button).click())
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalled())
    expect(toast.error.mock.calls).toEqual([[said]])
  })
})

// The first-time buyer check's summary gives its 1% figures as the duty is
// charged, rounded down to the whole euro, never with the cents of the sum.
describe('the first-time buyer check\'s indicative duty', () => {
  it.each<[number, string]>([
    [300_050, '€3,000.00 (full calculation: €3,000.00 on €300,050.00 '],
    [999_999.99, '€9,999.00 (full calculation: €9,999.00 on €999,999.99 '],
    [1_250_099, '€10,000.00 (full calculation: €12,500.00 on €1,250,099.00 '],
  ])('on a price of %d', async (consideration, said) => {
    const input = defaultInput()
    input.consideration = consideration
    input.relief_answers.is_first_time_buyer = true
    api.getRateTable.mockReturnValue(new Promise(() => {}))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => {
      screen.root.render(createElement(QueryClientProvider, { client }, createElement(FirstTimeBuyerCheck, { input, onChange: () => {} })))
    })
    await act(async () => buttonNamed('3. Summary').click())
    await vi.waitFor(() => expect(document.querySelector('[data-testid="sd-ftb"]')?.textContent).toContain(`Indicative duty at 1% on the first €1m: ${said}if entirely within the first band).`))
  })
})

// The import fills in the primary calculation: a file with none takes
// nothing from the case, so no edit waits for a save and nothing is said.
describe('"Import" on a file without a primary scenario', () => {
  it('changes nothing and says nothing', async () => {
    api.getDetail.mockResolvedValue(stored)
    api.getMatterContext.mockResolvedValue([{ source_tool: 'contract-for-sale', client_name: null, reference: null, property_address: '4 Pier Road', consideration: 410000, property_type: null, buyers: ['Ann'], execution_date: '2026-06-30' }])
    api.getRateTable.mockReturnValue(new Promise(() => {}))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } })
    await act(async () => {
      screen.root.render(createElement(QueryClientProvider, { client }, createElement(MemoryRouter, null, createElement(StampDutyWorkspace, { matterId: 'm1' }))))
    })
    await vi.waitFor(() => buttonNamed('Import'))
    await act(async () => buttonNamed('Import').click())
    expect(document.querySelector('[data-testid="sd-status"]')?.textContent).toBe('Integrated mode · idle')
    expect(toast.success).not.toHaveBeenCalled()
  })
})
