// A contract save titles the case file after the property address: the
// matter record is marked for a new read when the answer names the matter
// otherwise than the record, so the page's heading follows; a save that
// leaves the name as it was reads nothing again.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { SettingsProvider } from '../../providers/SettingsProvider'
import { ThemeProvider } from '../../providers/ThemeProvider'
import { queryKeys } from '../../lib/queryKeys'
import { enterValue, screenEachTest } from '../../lib/testRoot'
import type { CfsMatterResponse } from './api'
import ContractWorkspace from './ContractWorkspace'
import { contractKeys } from './queries'

const api = vi.hoisted(() => ({
  getMatter: vi.fn(), saveMatter: vi.fn(), getContractTemplatePath: vi.fn(async () => null),
  validateMatterData: vi.fn(async () => []), listExports: vi.fn(async () => []),
}))
vi.mock('./api', () => api)
const settingsApi = vi.hoisted(() => ({ getSettings: vi.fn(), getBranding: vi.fn(async () => null) }))
vi.mock('../../api/settings', async (actual) => ({ ...(await actual<object>()), ...settingsApi }))
vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn() }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))

const { screen } = screenEachTest()
const contract = (title: string, referenceNumber: string) => ({
  summary: { id: 'm1', title, referenceNumber, status: 'draft', completionPct: 0, sellerNames: null, buyerNames: null, propertyAddress: null, purchasePrice: null, completionDate: null },
  data: {
    sellers: [], buyers: [],
    property: { address: '', folios: [], registeredOwners: [], description: '', propertyType: 'House', tenure: 'freehold', buildType: 'second_hand', fixturesFittings: '', titleType: 'registered' },
    transaction: { currency: 'EUR', deposit: {} },
    solicitors: { vendor: { firmName: '', address: '', phone: '', email: '' }, purchaser: { firmName: '', address: '', phone: '', email: '' } },
    specialConditions: { selected: [], freeText: '' },
    searches: [], optional: { apportionments: [] },
  },
}) as unknown as CfsMatterResponse

describe('a contract save', () => {
  const cases: Array<[string, string, boolean]> = [
    ['that renames the matter reads its record again', '12 Main St., Dublin 4', true],
    ['that keeps the matter\'s name reads nothing again', 'Purchase', false],
  ]
  it.each(cases)('%s', async (_, savedTitle, invalidated) => {
    api.getMatter.mockResolvedValue(contract('Purchase', 'R-1'))
    // The answer is told from the copy sent by its completion figure.
    const saved = { ...contract(savedTitle, 'R-2'), summary: { ...contract(savedTitle, 'R-2').summary, completionPct: 5 } }
    api.saveMatter.mockResolvedValue(saved)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    client.setQueryData(queryKeys.matterRecord('m1'), { id: 'm1', title: 'Purchase', reference: 'R-2' })
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: ['/matters/m1'] },
      createElement(QueryClientProvider, { client }, createElement(ContractWorkspace, { matterId: 'm1' })))))
    await vi.waitFor(() => expect(document.getElementById('cfs-reference')).not.toBeNull())
    await enterValue(document.getElementById('cfs-reference') as HTMLInputElement, 'R-2')
    // The answer reaches the cache once the save is through (after the 2.5 s pause).
    await vi.waitFor(() => expect(client.getQueryData<CfsMatterResponse>(contractKeys.matter('m1'))?.summary.completionPct).toBe(5), { timeout: 15_000 })
    expect(client.getQueryState(queryKeys.matterRecord('m1'))?.isInvalidated).toBe(invalidated)
  }, 30_000)
})

describe('the reference box', () => {
  // Each key as the user presses it: the box's text so far and the key's character.
  async function typeKeys(box: HTMLInputElement, keys: string) {
    for (const key of keys) await enterValue(box, box.value + key)
  }
  // [keys typed, the reference the save sends]
  it.each<[string, string | null]>([
    [' x', ' x'],
    ['x ', 'x '],
    ['  ', null],
  ])('typed %j keeps the text and saves %j', async (keys, sent) => {
    api.getMatter.mockResolvedValue(contract('Purchase', ''))
    api.saveMatter.mockImplementation(async (_id: string, _data: unknown, reference: string | null) => contract('Purchase', reference as string))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: ['/matters/m1'] },
      createElement(QueryClientProvider, { client }, createElement(ContractWorkspace, { matterId: 'm1' })))))
    await vi.waitFor(() => expect(document.getElementById('cfs-reference')).not.toBeNull())
    const box = document.getElementById('cfs-reference') as HTMLInputElement
    await typeKeys(box, keys)
    expect(box.value).toBe(keys)
    await vi.waitFor(() => expect(api.saveMatter).toHaveBeenCalled(), { timeout: 15_000 })
    expect(api.saveMatter.mock.calls.map((call) => call[2])).toEqual([sent])
  }, 30_000)
})

describe('a settings read that fails', () => {
  // [what the back end answered, the toast on entering the contract]
  it.each<[string, string]>([
    ['disk I/O error', 'disk I/O error'],
    ['', 'Failed to load settings'],
  ])('refused with %j is told as %j', async (reason, told) => {
    vi.mocked(toast.error).mockClear()
    settingsApi.getSettings.mockRejectedValue(reason)
    api.getMatter.mockResolvedValue(contract('Purchase', 'R-1'))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, { initialEntries: ['/matters/m1'] },
      createElement(QueryClientProvider, { client }, createElement(ThemeProvider, null,
        createElement(SettingsProvider, null, createElement(ContractWorkspace, { matterId: 'm1' })))))))
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(told))
    expect(toast.error).toHaveBeenCalledTimes(1)
  })
})
