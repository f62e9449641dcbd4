// The letters workspace's state: the detail read once and saved only when it
// changes, the Generate tab's drafts kept with the matter, and one save state
// that says "saved" only once the back end has stored both.
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const api = vi.hoisted(() => ({ lettersApi: { getDetail: vi.fn(), saveDetail: vi.fn() } }))
const toolData = vi.hoisted(() => ({ getToolData: vi.fn(), upsertToolData: vi.fn() }))
vi.mock('./api', () => api)
vi.mock('../../api/toolData', () => toolData)
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: null }) }))
vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn(), warning: vi.fn() } }))
import { LngProvider, useLng, type LngContextValue } from './LngContext'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

const stored = { schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', notes: null, last_generated_at: null, catalog_version: '2026.1' }, recent_letters: [], suggestions: [], created_at: '2026-03-01T09:00:00Z', updated_at: '2026-03-01T09:00:00Z' }

let root: Root
let seen: LngContextValue
function Probe() {
  seen = useLng()
  return null
}
async function show() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  await act(async () => root.render(<QueryClientProvider client={client}><LngProvider matterId="m1"><Probe /></LngProvider></QueryClientProvider>))
  await act(() => vi.advanceTimersByTimeAsync(0))
}
beforeEach(() => {
  vi.useFakeTimers()
  vi.clearAllMocks()
  toolData.getToolData.mockResolvedValue(null)
  root = createRoot(document.createElement('div'))
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('LngProvider', () => {
  it('reads the detail, completed, and saves nothing while nothing changes', async () => {
    api.lettersApi.getDetail.mockResolvedValue({ ...stored, suggestions: undefined })
    await show()
    expect(seen.detail?.suggestions).toEqual([])
    // Opened and untouched: the tab bar has nothing to say.
    expect(seen.saveStatus).toBe('idle')
    await act(() => vi.advanceTimersByTimeAsync(10_000))
    expect(api.lettersApi.saveDetail).not.toHaveBeenCalled()
    expect(toolData.upsertToolData).not.toHaveBeenCalled()
  })

  it('keeps typed drafts with the matter and says "saved" only after the back end answered', async () => {
    api.lettersApi.getDetail.mockResolvedValue(stored)
    let answer: (r: unknown) => void = () => {}
    toolData.upsertToolData.mockImplementation((_m: string, _k: string, text: string) => new Promise((resolve) => { answer = () => resolve({ data_json: text }) }))
    await show()
    expect(toolData.getToolData).toHaveBeenCalledWith('m1', 'letters-notices.drafts')
    await act(async () => seen.drafts.edit((d) => ({ ...d, template_id: 't1', templates: { t1: '<p>Dear Nóra</p>' } })))
    expect(seen.saveStatus).toBe('pending')
    await act(() => vi.advanceTimersByTimeAsync(800))
    expect(seen.saveStatus).toBe('saving')
    const [matterId, key, text] = toolData.upsertToolData.mock.calls[0]
    expect([matterId, key, JSON.parse(text)]).toEqual(['m1', 'letters-notices.drafts', { template_id: 't1', templates: { t1: '<p>Dear Nóra</p>' }, custom: null }])
    await act(async () => answer(null))
    expect(seen.saveStatus).toBe('saved')
  })

  it('saves a draft typed just before the workspace closes', async () => {
    api.lettersApi.getDetail.mockResolvedValue(stored)
    toolData.upsertToolData.mockImplementation(async (_m: string, _k: string, text: string) => ({ data_json: text }))
    await show()
    await act(async () => seen.drafts.edit((d) => ({ ...d, custom: { title: 'Re access', html: '<p>Last words</p>' } })))
    act(() => root.unmount())
    root = createRoot(document.createElement('div'))
    await act(() => vi.advanceTimersByTimeAsync(0))
    expect(JSON.parse(toolData.upsertToolData.mock.calls[0][2]).custom).toEqual({ title: 'Re access', html: '<p>Last words</p>' })
  })

  it.each([
    ['a refusal from the back end', 'Not found: m1', 'Failed to load'],
    ['an error object, in its own words', new Error('The answer to lng_get_detail was not valid JSON'), 'The answer to lng_get_detail was not valid JSON'],
    ['an error object with no words', new Error(''), 'Failed to load'],
  ])('reports a failed load: %s', async (_case, failure, shown) => {
    api.lettersApi.getDetail.mockRejectedValue(failure)
    await show()
    expect(seen.error).toBe(shown)
    expect(seen.loading).toBe(false)
  })

  it('is required around its readers', () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(() => act(() => root.render(<Probe />))).toThrow('useLng must be used within LngProvider')
    spy.mockRestore()
  })
})
