// The quick calculator opened from a case: the case's first record gives the
// price (a price of 0 is still a price) and, when it names the property
// "Commercial" in exactly that word, the non-residential class; a record
// without them, or a read that fails, leaves the draft as it was. What is
// taken is written into the draft and calculated with no execution date.
import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'
import { defaultInput, STANDALONE_DRAFT_KEY } from './rules'

const api = vi.hoisted(() => ({ getMatterContext: vi.fn(), getRateTable: vi.fn(), calculate: vi.fn() }))
vi.mock('./api', () => api)
import StandaloneCalculator from './StandaloneCalculator'

const { screen } = screenEachTest()

const draft = { ...defaultInput(), consideration: 300000 }
const record = (facts: { consideration: number | null; property_type: string | null }) => ({
  source_tool: 'core', property_address: null, buyers: [], execution_date: null, ...facts,
})
const stored = () => JSON.parse(window.localStorage.getItem(STANDALONE_DRAFT_KEY) ?? 'null')

describe('the quick calculator opened from a case', () => {
  it.each<[string, () => Promise<unknown>, number, string]>([
    ['takes a price of 0 and the word "Commercial"', () => Promise.resolve([record({ consideration: 0, property_type: 'Commercial' })]), 0, 'non_residential'],
    ['takes the price and no class from another word', () => Promise.resolve([record({ consideration: 410000, property_type: 'commercial' })]), 410000, 'residential'],
    ['keeps the draft when the record gives neither', () => Promise.resolve([record({ consideration: null, property_type: null })]), 300000, 'residential'],
    ['keeps the draft when the read fails', () => Promise.reject('Matter not found'), 300000, 'residential'],
  ])('%s', async (_case, context, consideration, propertyClass) => {
    window.localStorage.setItem(STANDALONE_DRAFT_KEY, JSON.stringify(draft))
    api.getMatterContext.mockImplementation(context)
    api.getRateTable.mockReturnValue(new Promise(() => {}))
    api.calculate.mockReturnValue(new Promise(() => {}))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => {
      screen.root.render(createElement(QueryClientProvider, { client },
        createElement(MemoryRouter, { initialEntries: ['/stamp-duty/calculator?matterId=m1'] }, createElement(StandaloneCalculator))))
    })
    await vi.waitFor(() => expect(client.getQueryState(['stamp-duty-context', 'm1'])?.status).not.toBe('pending'))
    await vi.waitFor(() => expect(api.calculate).toHaveBeenCalledWith(expect.objectContaining({ consideration, property_class: propertyClass }), null))
    expect(api.getMatterContext).toHaveBeenCalledWith('m1')
    expect(stored()).toMatchObject({ consideration, property_class: propertyClass })
    window.localStorage.removeItem(STANDALONE_DRAFT_KEY)
  })
})
