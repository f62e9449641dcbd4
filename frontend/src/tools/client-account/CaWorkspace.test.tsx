// Opening a matter's client account again shows what the other tools have
// newly asked for since the last visit, however soon after it.
import { act, createElement } from 'react'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest, untilDrawn } from '../../lib/testRoot'
import type { CaMatterDetail, CaSuggestion, Transaction } from './api'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  caApi: { getDetail: vi.fn(), saveDetail: vi.fn(), suggestForMatter: vi.fn(), syncMatter: vi.fn() },
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', async (importOriginal) => ({ ...(await importOriginal<object>()), caApi: api.caApi }))
vi.mock('../../lib/matterQueries', () => ({ useMatter: () => ({ data: { title: 'Sale of 9 Elm Park', reference: 'CA-2' } }) }))
vi.mock('../../lib/useShowcase', () => ({ useShowcaseStatus: () => ({ data: null }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
vi.mock('../../components/tool/ToolModuleNav', () => ({ default: () => null }))
vi.mock('../../components/tool/MatterContextBanner', () => ({ default: () => null }))
import CaWorkspace from './CaWorkspace'

const { screen } = screenEachTest()

const detail = (transactions: Transaction[]): CaMatterDetail => ({
  schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', default_bank_account_id: null, notes: null, catalog_version: '2026.1', last_synced_at: null },
  transactions, balance_cents: 0, traffic_light: 'green', compliance_flags: [], created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z',
})

const feeEstimate: CaSuggestion = {
  source_key: 'hub:fee_estimate', source_tool: 'case-hub', title: 'Professional fee estimate', description: 'Professional fee estimate',
  amount_cents: 150000, transaction_type: 'receipt', category: 'professional_fee', direction: 'credit', transaction_date: null, reason: 'Fee estimate in the case hub',
}

const heldAsSuggestion: Transaction = {
  id: 't1', matter_id: 'm1', bank_account_id: 'a1', transaction_date: '2026-03-02', value_date: null, transaction_type: 'receipt', category: 'professional_fee',
  direction: 'credit', amount_cents: 150000, vat_amount_cents: 0, net_amount_cents: 150000, description: 'Professional fee estimate', reference: null,
  payee_payer: null, status: 'pending', source_type: 'suggested', source_tool: 'case-hub', source_ref: null, source_key: 'hub:fee_estimate',
  reconciliation_id: null, bank_statement_line_id: null, matched_transaction_id: null, assigned_profile_id: null, notes: null, sort_order: 0,
  created_at: '2026-03-02T10:00:00Z', updated_at: '2026-03-02T10:00:00Z',
}

const suggestionsShown = () => [...document.querySelectorAll('[data-testid="ca-suggestion"]')].map((li) => li.textContent ?? '')

describe('a client account opened again', () => {
  it('offers what another tool asked for since the last visit, even within the screens\' 30 seconds', async () => {
    // The app's own rule: an answer counts as fresh for 30 seconds.
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } })
    const open = () => act(async () => screen.root.render(createElement(QueryClientProvider, { client },
      createElement(MemoryRouter, { initialEntries: ['/matters/m1/overview?tool=client-account'] }, createElement(CaWorkspace, { matterId: 'm1' })))))
    api.caApi.getDetail.mockImplementation(async () => detail([]))
    api.caApi.suggestForMatter.mockImplementation(async () => [])
    await open()
    await untilDrawn(() => expect(document.querySelector('[data-testid="ca-suggestions"]')!.textContent).toContain('No pending suggestions'))

    // Away to another page; meanwhile the fee estimate is set in the case hub,
    // which the account records as a suggestion when it is next opened.
    await act(async () => screen.root.render(createElement('p', null, 'Home')))
    api.caApi.getDetail.mockImplementation(async () => detail([heldAsSuggestion]))
    api.caApi.suggestForMatter.mockImplementation(async () => [feeEstimate])
    await open()
    await untilDrawn(() => expect(suggestionsShown().join(' ')).toContain('Professional fee estimate'))
  })
})
