import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  caApi: {
    listBankAccounts: vi.fn(async () => [{ id: 'a1', name: 'Client Account', account_type: 'client', is_active: true }]),
    previewCsvImport: vi.fn(async () => ({ headers: ['Date', 'Description', 'Amount'], rows: [['2026-03-05', 'Deposit', '250.00']], detected_columns: { date_col: 0, description_col: 1, amount_col: 2, reference_col: null } })),
    importCsv: vi.fn(async () => ({ id: 'i1', row_count: 1 })),
    autoReconcileImport: vi.fn(),
  },
}))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }) }))
import { StatementImportPanel } from './panels'

const { screen } = screenEachTest()

describe('importing a bank statement', () => {
  // Once the lines are stored, a failed matching is told as that and the
  // statement is no longer offered for import (a second import would be
  // refused as a repeated statement, or book the lines twice).
  it.each([
    { lines: 1, matching: 'succeeds', answer: () => Promise.resolve({ import_id: 'i1', suggestions: 1, applied: 1 }), said: 'Imported 1 line — 1 auto-matched to ledger', toastKind: 'success' as const },
    { lines: 1, matching: 'fails', answer: () => Promise.reject('Database error: disk I/O error'), said: 'Imported 1 line — matching it to the ledger failed: Database error: disk I/O error', toastKind: 'error' as const },
    { lines: 2, matching: 'fails', answer: () => Promise.reject('Database error: disk I/O error'), said: 'Imported 2 lines — matching them to the ledger failed: Database error: disk I/O error', toastKind: 'error' as const },
  ])('tells what was stored of $lines line(s) when the matching $matching', async ({ lines, answer, said, toastKind }) => {
    api.caApi.importCsv.mockResolvedValue({ id: 'i1', row_count: lines })
    api.caApi.autoReconcileImport.mockImplementation(answer)
    const onImported = vi.fn()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><StatementImportPanel onImported={onImported} /></QueryClientProvider>))
    const input = document.getElementById('ca-imp-file') as HTMLInputElement
    const file = new File(['Date,Description,Amount\n2026-03-05,Deposit,250.00\n'], 'march.csv', { type: 'text/csv' })
    Object.defineProperty(input, 'files', { value: [file], configurable: true })
    await act(async () => { input.dispatchEvent(new Event('change', { bubbles: true })) })
    await vi.waitFor(() => expect(document.body.textContent).toContain('1 row detected'))
    await act(async () => buttonNamed('Import statement lines').click())
    await vi.waitFor(() => expect(document.querySelector('[role="status"]')?.textContent).toBe(said))
    expect(toast[toastKind]).toHaveBeenCalledWith(said)
    expect(toast[toastKind === 'success' ? 'error' : 'success']).not.toHaveBeenCalled()
    expect(onImported).toHaveBeenCalledTimes(1)
    expect(buttonNamed('Import statement lines').disabled).toBe(true)
    expect(api.caApi.importCsv).toHaveBeenCalledTimes(1)
  })
})
