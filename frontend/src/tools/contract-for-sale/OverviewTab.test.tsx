import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'
import { queryKeys } from '../../lib/queryKeys'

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
  // A failed read gives the back end's reason as the toast; a row names its
  // kind in words and the day it was made.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.listExports, screen: createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} }),
      rows: [{ id: 'e1', exportType: 'requisitions_docx', createdAt: '2026-03-05T10:00:00Z' }], row: 'requisitions docx05/03/2026', empty: 'No exports yet.', toastError: toast.error, said: [reason], reason, text: card })
  })
})

describe('the contract overview Load sample', () => {
  // The sample's answer replaces the working copy: an edit still waiting for
  // its autosave is stored first, or the typed text is lost.
  it('stores a waiting edit before it loads the sample', async () => {
    const calls: string[] = []
    api.listExports.mockResolvedValue([])
    api.loadSampleData.mockImplementation(async () => { calls.push('sample'); return contract })
    const saveWaitingEdit = async () => { calls.push('save') }
    const onSampleLoaded = () => { calls.push('replace') }
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded, saveWaitingEdit })))))
    await act(async () => buttonNamed('Load sample').click())
    await vi.waitFor(() => expect(calls).toEqual(['save', 'sample', 'replace']))
  })

  // The sample names the case file after its address: the matter is read
  // again, so the page's heading takes the new title.
  it('reads the matter again once the sample is loaded', async () => {
    api.listExports.mockResolvedValue([])
    api.loadSampleData.mockImplementation(async () => contract)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    client.setQueryData(queryKeys.matterRecord('m1'), { id: 'm1', title: 'Purchase' })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} })))))
    expect(client.getQueryState(queryKeys.matterRecord('m1'))?.isInvalidated).toBe(false)
    await act(async () => buttonNamed('Load sample').click())
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sample contract data loaded'))
    expect(client.getQueryState(queryKeys.matterRecord('m1'))?.isInvalidated).toBe(true)
  })
})

describe('the contract overview heading', () => {
  // The screens' four statuses by their names; any other stored text as it is.
  it.each([['draft', 'Draft'], ['active', 'Active'], ['completed', 'Completed'], ['archived', 'Archived'], ['Pending review', 'Pending review']])('shows the status %j as %j', async (status, shown) => {
    api.listExports.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const withStatus = { ...contract, summary: { ...contract.summary, status } }
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract: withStatus, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} })))))
    const heading = [...document.querySelectorAll('[data-testid="contract-overview"] p')].find((p) => p.textContent?.startsWith('Reference: '))
    expect(heading?.textContent).toBe(`Reference: BYR-1 · Status: ${shown}`)
  })
})

describe('the contract overview heading reference', () => {
  // What the Reference number box holds, as the heading shows it while typed:
  // a blank box is no reference.
  it.each([['BYR-1', 'BYR-1'], ['', '—'], ['   ', '—'], [null, '—']])('shows the reference %j as %j', async (referenceNumber, shown) => {
    api.listExports.mockResolvedValue([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const typed = { ...contract, summary: { ...contract.summary, referenceNumber } } as unknown as CfsMatterResponse
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract: typed, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} })))))
    const heading = [...document.querySelectorAll('[data-testid="contract-overview"] p')].find((p) => p.textContent?.startsWith('Reference:'))
    expect(heading?.textContent).toBe(`Reference: ${shown} · Status: Draft`)
  })
})

describe('the contract overview Validation card', () => {
  // Checks that could not be made are never shown as none, nor as nothing.
  it('gives the reason of a failed check, and "Try again" shows the checks', async () => {
    const reason = 'Database error: database is locked'
    api.listExports.mockResolvedValue([])
    api.validateMatterData.mockRejectedValueOnce(reason).mockResolvedValueOnce([])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} })))))
    const validation = () => document.querySelector('[data-testid="contract-validation"]')?.textContent ?? ''
    await vi.waitFor(() => expect(validation()).toContain(`The contract's checks could not be read: ${reason}`))
    await act(async () => buttonNamed('Try again').click())
    await vi.waitFor(() => expect(validation()).toBe('Ready for export'))
  })

  // The errors first, in red, then the warnings, in amber, each group in the
  // order the checks gave it.
  it('lists the errors before the warnings', async () => {
    api.listExports.mockResolvedValue([])
    api.validateMatterData.mockResolvedValueOnce([
      { field: 'property.folios', message: 'Folio number is recommended for registered title.', severity: 'warning' },
      { field: 'buyers', message: 'At least one buyer name is required.', severity: 'error' },
      { field: 'searches', message: '2 search/requisition items remain outstanding.', severity: 'warning' },
      { field: 'sellers', message: 'At least one seller name is required.', severity: 'error' },
    ] as never)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client },
      createElement(OverviewTab, { matterId: 'm1', contract, edit: () => {}, onSampleLoaded: () => {}, saveWaitingEdit: async () => {} })))))
    const lines = () => [...document.querySelectorAll('[data-testid="contract-validation"] p')].map((p) => [p.textContent, p.className.includes('text-destructive') ? 'red' : 'amber'])
    await vi.waitFor(() => expect(lines()).toEqual([
      ['At least one buyer name is required.', 'red'], ['At least one seller name is required.', 'red'],
      ['Folio number is recommended for registered title.', 'amber'], ['2 search/requisition items remain outstanding.', 'amber'],
    ]))
  })
})
