import { act, createElement } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ caApi: { listReconciliations: vi.fn(), listBankAccounts: vi.fn(async () => []) } }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
import { ReconciliationPanel } from './panels'

const { screen } = screenEachTest()
const card = () => document.body.textContent ?? ''
const row = { id: 'r1', bank_account_id: 'a1', period_start: '2026-02-01', period_end: '2026-02-28', statement_balance_cents: 0, ledger_balance_cents: 0, difference_cents: 0, status: 'completed', outstanding_items_json: '[]', completed_at: null, completed_by_profile_id: null, notes: null, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z' }

describe('ReconciliationPanel history', () => {
  // The history shows as it is: its reconciliations, none, or (for a read
  // that failed) the back end's reason in a toast and no claim of none.
  it.each([
    ['a reconciliation', async () => [row], 'Balanced', null],
    ['none', async () => [], 'No reconciliations yet.', null],
    ['a failed read', async () => Promise.reject('Database error: disk I/O error'), null, 'Database error: disk I/O error'],
  ])('shows %s as it is', async (_name, answer, shown, reason) => {
    api.caApi.listReconciliations.mockImplementation(answer)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ReconciliationPanel))))
    await vi.waitFor(() => expect(api.caApi.listReconciliations).toHaveBeenCalled())
    if (reason) {
      await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
      expect(card()).toContain('Reconciliation history')
      expect(card()).not.toContain('No reconciliations yet.')
    } else {
      await vi.waitFor(() => expect(card()).toContain(shown))
      expect(toast.error).not.toHaveBeenCalled()
    }
  })
})
