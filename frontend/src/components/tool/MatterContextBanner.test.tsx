import { act } from 'react'
import type { Root } from 'react-dom/client'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { mountEachTest } from '../../lib/testRoot'

const calls = vi.hoisted(() => [] as string[])
const api = vi.hoisted(() => ({ autofill: vi.fn(), fields: vi.fn() }))
vi.mock('../../api/matters', async (original) => ({
  ...(await original<object>()),
  matterApplyHubAutofill: (id: string) => { calls.push(`autofill ${id}`); return api.autofill(id).finally(() => calls.push('autofill answered')) },
}))
vi.mock('../../api/firmTemplates', async (original) => ({
  ...(await original<object>()),
  firmTemplatesApi: { listAvailableFields: (id: string) => { calls.push(`fields ${id}`); return api.fields(id) } },
}))
import MatterContextBanner from './MatterContextBanner'

;(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true

let root: Root
let host: HTMLDivElement
mountEachTest((r, h) => {
  root = r
  host = h
})

const field = (key: string, value: string | null) => ({ key, label: key, value, source: 'matter', group: 'Matter' })
const refused = () => Promise.reject('Database error: locked')

describe('MatterContextBanner', () => {
  // What is shown: the facts joined by " | ", null for no banner, or the
  // words said in the banner's place.
  it.each<[string, () => Promise<unknown>, () => Promise<unknown>, string | null | { failed: string }]>([
    ['a matter with no reference, no client name and a blank address', async () => ({}), async () => [field('matter_reference', ''), field('client_name', null), field('property_address', '   ')], null],
    ['a matter with only its client name', async () => ({}), async () => [field('matter_reference', ''), field('client_name', 'Aoife Brennan')], 'client name: Aoife Brennan'],
    ['facts in their own order, trimmed, other fields left out', async () => ({}), async () => [field('property_address', ' 3 Elm Row '), field('firm_name', 'Kesterby'), field('matter_reference', 'CFS-7'), field('client_name', 'Aoife Brennan')], 'matter reference: CFS-7 | client name: Aoife Brennan | property address: 3 Elm Row'],
    ['the first of two fields of one key', async () => ({}), async () => [field('client_name', 'Aoife Brennan'), field('client_name', 'Someone Else')], 'client name: Aoife Brennan'],
    ['an autofill that fails, then fields that read', refused, async () => [field('matter_reference', 'CFS-7')], 'matter reference: CFS-7'],
    ['fields that cannot be read', async () => ({}), refused, { failed: "The case file's facts could not be read: Database error: locked" }],
  ])('%s', async (_case, autofill, fields, shown) => {
    calls.length = 0
    api.autofill.mockImplementation(autofill)
    api.fields.mockImplementation(fields)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><MatterContextBanner matterId="m1" /></MemoryRouter></QueryClientProvider>))
    await act(() => vi.waitFor(() => expect(host.querySelector('[data-testid="matter-context-banner-pending"]')).toBeNull()))
    // The hub's facts go to the tools before the fields are read.
    expect(calls).toEqual(['autofill m1', 'autofill answered', 'fields m1'])
    const banner = host.querySelector('[data-testid="matter-context-banner"]')
    const failed = host.querySelector('[data-testid="matter-context-banner-failed"]')
    if (shown !== null && typeof shown === 'object') {
      expect(banner).toBeNull()
      expect(failed?.querySelector('[role="alert"]')?.textContent).toBe(shown.failed)
      expect(failed?.querySelector('button')?.textContent).toBe('Try again')
      return
    }
    expect(failed).toBeNull()
    if (shown === null) {
      expect(banner).toBeNull()
      return
    }
    const facts = [...banner!.querySelectorAll(':scope > span:not(:first-child)')].map((s) => s.textContent)
    expect(facts.join(' | ')).toBe(shown)
    expect(banner!.textContent).toContain('From case file')
    expect(banner!.querySelector('a')?.getAttribute('href')).toBe('/matters/m1?tab=overview')
  })

  it('reads the facts again on "Try again" after a failed read, and shows them', async () => {
    calls.length = 0
    api.autofill.mockImplementation(async () => ({}))
    api.fields.mockImplementationOnce(refused).mockImplementation(async () => [field('client_name', 'Aoife Brennan')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter><MatterContextBanner matterId="m1" /></MemoryRouter></QueryClientProvider>))
    const retry = await act(() => vi.waitFor(() => {
      const button = host.querySelector<HTMLButtonElement>('[data-testid="matter-context-banner-failed"] button')
      expect(button).not.toBeNull()
      return button!
    }))
    await act(async () => retry.click())
    await act(() => vi.waitFor(() => expect(host.querySelector('[data-testid="matter-context-banner"]')?.textContent).toContain('client name: Aoife Brennan')))
    expect(host.querySelector('[data-testid="matter-context-banner-failed"]')).toBeNull()
    expect(calls).toEqual(['autofill m1', 'autofill answered', 'fields m1', 'autofill m1', 'autofill answered', 'fields m1'])
  })
  // The program's answers stay fresh for a while; the banner shown again on
  // the same matter (another tool opened) still pushes the hub's facts first.
  it('pushes the facts and reads them again each time it is shown for the matter', async () => {
    calls.length = 0
    api.autofill.mockImplementation(async () => ({}))
    api.fields.mockImplementationOnce(async () => [field('client_name', 'Aoife Brennan')]).mockImplementation(async () => [field('client_name', 'Aoife Ní Bhraonáin')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const show = (on: boolean) => act(async () => root.render(<QueryClientProvider client={client}><MemoryRouter>{on && <MatterContextBanner matterId="m1" />}</MemoryRouter></QueryClientProvider>))
    await show(true)
    await act(() => vi.waitFor(() => expect(host.querySelector('[data-testid="matter-context-banner"]')?.textContent).toContain('client name: Aoife Brennan')))
    await show(false)
    await show(true)
    await act(() => vi.waitFor(() => expect(host.querySelector('[data-testid="matter-context-banner"]')?.textContent).toContain('client name: Aoife Ní Bhraonáin')))
    expect(calls).toEqual(['autofill m1', 'autofill answered', 'fields m1', 'autofill m1', 'autofill answered', 'fields m1'])
  })
})
