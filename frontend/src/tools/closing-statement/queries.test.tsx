// When the statement is recalculated: 250 ms after its figures last changed.
// Typing in a field the calculation does not read (the address, a party's
// name) neither holds back a recalculation already waiting nor asks another.
import { act } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

vi.mock('./api', async (actual) => ({ ...(await actual<typeof import('./api')>()), calculate: vi.fn() }))
import { calculate, type CsDetail } from './api'
import { useCsCalculation } from './queries'
import { newDocument } from './rules'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let shown: CsDetail
function Probe() {
  useCsCalculation('m1', shown)
  return null
}

let root: Root
let client: QueryClient
const render = () => act(() => root.render(<QueryClientProvider client={client}><Probe /></QueryClientProvider>))
const change = (update: (d: CsDetail) => CsDetail) => { shown = update(shown); render() }
const price = (v: number) => change((d) => ({ ...d, purchase: { ...d.purchase, price: v } }))
const address = (v: string) => change((d) => ({ ...d, meta: { ...d.meta, property_address: v } }))
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms))
const pricesSent = () => vi.mocked(calculate).mock.calls.map(([d]) => d.purchase.price)

beforeEach(async () => {
  vi.useFakeTimers()
  vi.mocked(calculate).mockReset().mockImplementation(async (d) => ({ detail: d, warnings: [] }))
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
  root = createRoot(document.createElement('div'))
  shown = newDocument('m1')
  render()
  await wait(250)
})
afterEach(() => {
  act(() => root.unmount())
  vi.useRealTimers()
})

describe('the recalculation', () => {
  it('runs 250 ms after the figures last changed, whatever else is typed meanwhile', async () => {
    expect(pricesSent()).toEqual([0])
    price(1)
    await wait(100)
    price(12)
    await wait(249)
    expect(pricesSent()).toEqual([0])
    await wait(1)
    expect(pricesSent()).toEqual([0, 12])

    price(120)
    await wait(200)
    address('1 Quay Street')
    await wait(50)
    expect(pricesSent()).toEqual([0, 12, 120])
    // The address alone is not a figure: nothing more is asked.
    address('12 Quay Street')
    await wait(1000)
    expect(pricesSent()).toEqual([0, 12, 120])
  })
})
