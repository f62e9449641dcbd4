import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ listExports: vi.fn(), validateMatterData: vi.fn(async () => []), loadSampleData: vi.fn() }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
import type { CfsMatterResponse } from './api'
import OverviewTab from './OverviewTab'

const { screen } = screenEachTest()
const card = () => document.querySelector('[data-testid="contract-recent-exports"]')?.textContent ?? ''
const contract = {
  summary: { title: 'Byrne sale', referenceNumber: 'BYR-1', status: 'draft', completionPct: 40, sellerNames: 'Aoife Byrne', buyerNames: '', propertyAddress: '', purchasePrice: null, completionDate: null },
  data: {
    sellers: [], buyers: [],
    property: { address: '', folios: [], registeredOwners: [], description: '', propertyType: 'House', tenure: 'freehold', buildType: 'second_hand', fixturesFittings: '', titleType: 'registered' },
    transaction: { currency: 'EUR', deposit: {} },
    solicitors: { vendor: { firmName: '', address: '', phone: '', email: '' }, purchaser: { firmName: '', address: '', phone: '', email: '' } },
    specialConditions: { selected: [], freeText: '' },
    searches: [], optional: { apportionments: [] },
  },
} as unknown as CfsMatterResponse

describe('the contract overview Recent exports card', () => {
  // The exports show as they are: each by its type in words, none, or (for a
  // read that failed) the back end's reason in a toast and no claim of none.
  it.each([
    ['an export', async () => [{ id: 'e1', exportType: 'contract_pdf', createdAt: '2026-03-05T10:00:00Z' }], 'contract pdf', null],
    ['none', async () => [], 'No exports yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as they are', async (_name, answer, shown, reason) => {
    api.listExports.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded: () => {} })))))
    await vi.waitFor(() => expect(api.listExports).toHaveBeenCalledWith('m1'))
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
      expect(card()).not.toContain('No exports yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
