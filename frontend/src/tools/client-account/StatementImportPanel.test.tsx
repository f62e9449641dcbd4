import { act } from 'react'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { describe, expect, it, vi } from 'vitest'
import { buttonNamed, screenEachTest } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({
  caApi: {
    listBankAccounts: vi.fn(async (): Promise<unknown[]> => [{ id: 'a1', name: 'Client Account', account_type: 'client', is_active: true }]),
    previewCsvImport: vi.fn(async (): Promise<unknown> => ({ headers: ['Date', 'Description', 'Amount'], rows: [['2026-03-05', 'Deposit', '250.00']], detected_columns: { date_col: 0, description_col: 1, amount_col: 2, reference_col: null } })),
    importCsv: vi.fn(async () => ({ id: 'i1', row_count: 1, lines_already_imported: 0 })),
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
    { lines: 1, leftOut: 0, matching: 'succeeds', answer: () => Promise.resolve({ import_id: 'i1', suggestions: 1, applied: 1 }), said: 'Imported 1 line — 1 auto-matched to ledger', toastKind: 'success' as const },
    { lines: 2, leftOut: 0, matching: 'ties none', answer: () => Promise.resolve({ import_id: 'i1', suggestions: 0, applied: 0 }), said: 'Imported 2 lines — 0 auto-matched to ledger', toastKind: 'success' as const },
    { lines: 1, leftOut: 0, matching: 'fails', answer: () => Promise.reject('Database error: disk I/O error'), said: 'Imported 1 line — matching it to the ledger failed: Database error: disk I/O error', toastKind: 'error' as const },
    { lines: 2, leftOut: 0, matching: 'fails', answer: () => Promise.reject('Database error: disk I/O error'), said: 'Imported 2 lines — matching them to the ledger failed: Database error: disk I/O error', toastKind: 'error' as const },
    // Lines an earlier statement already brought in are left out, and said.
    { lines: 1, leftOut: 2, matching: 'succeeds', answer: () => Promise.resolve({ import_id: 'i1', suggestions: 1, applied: 1 }), said: 'Imported 1 line — 1 auto-matched to ledger. 2 lines already imported from an earlier statement were left out.', toastKind: 'success' as const },
    { lines: 2, leftOut: 1, matching: 'fails', answer: () => Promise.reject('Database error: disk I/O error'), said: 'Imported 2 lines — matching them to the ledger failed: Database error: disk I/O error. 1 line already imported from an earlier statement was left out.', toastKind: 'error' as const },
  ])('tells what was stored of $lines line(s), $leftOut left out, when the matching $matching', async ({ lines, leftOut, answer, said, toastKind }) => {
    api.caApi.importCsv.mockResolvedValue({ id: 'i1', row_count: lines, lines_already_imported: leftOut })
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

  // A column the statement leaves unnamed is headed by its place; with no
  // bank account to take the lines the import is refused before anything is
  // sent.
  it.each([
    { what: 'an unnamed column', accounts: [{ id: 'a1', name: 'Client Account', account_type: 'client', is_active: true }], headers: ['Date', '', 'Amount'], shown: 'Col 2', refused: null },
    { what: 'no bank account', accounts: [], headers: ['Date', 'Description', 'Amount'], shown: 'Description', refused: 'Select an account and upload a file first' },
  ])('$what', async ({ accounts, headers, shown, refused }) => {
    vi.clearAllMocks()
    api.caApi.listBankAccounts.mockImplementation(async () => accounts)
    api.caApi.previewCsvImport.mockImplementation(async () => ({ headers, rows: [['2026-03-05', 'Deposit', '250.00']], detected_columns: { date_col: 0, description_col: 1, amount_col: 2, reference_col: null } }))
    api.caApi.importCsv.mockResolvedValue({ id: 'i1', row_count: 1, lines_already_imported: 0 })
    api.caApi.autoReconcileImport.mockImplementation(async () => ({ import_id: 'i1', suggestions: 0, applied: 0 }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(<QueryClientProvider client={client}><StatementImportPanel /></QueryClientProvider>))
    await vi.waitFor(() => expect(api.caApi.listBankAccounts).toHaveBeenCalled())
    const input = document.getElementById('ca-imp-file') as HTMLInputElement
    Object.defineProperty(input, 'files', { value: [new File(['x'], 'march.csv', { type: 'text/csv' })], configurable: true })
    await act(async () => { input.dispatchEvent(new Event('change', { bubbles: true })) })
    await vi.waitFor(() => expect(document.body.textContent).toContain('1 row detected'))
    expect([...document.querySelectorAll('[data-testid="ca-bank-import"] thead th')].map((th) => th.textContent)).toContain(shown)
    await act(async () => buttonNamed('Import statement lines').click())
    if (refused) {
      expect(toast.error).toHaveBeenCalledWith(refused)
      expect(api.caApi.importCsv).not.toHaveBeenCalled()
    } else {
      await vi.waitFor(() => expect(api.caApi.importCsv).toHaveBeenCalledWith('a1', 'x', { date_col: 0, description_col: 1, amount_col: 2, reference_col: null }))
    }
    api.caApi.listBankAccounts.mockImplementation(async () => [{ id: 'a1', name: 'Client Account', account_type: 'client', is_active: true }])
  })
})
