import { createElement } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { MemoryRouter } from 'react-router-dom'
import { QueryClient, QueryClientProvider } from '@tanstack/react-query'
import { act } from 'react'
import { expectListShowsEachAnswer } from '../../lib/testListAnswers'
import { buttonNamed, enterValue, screenEachTest, untilDrawn } from '../../lib/testRoot'

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }))
const api = vi.hoisted(() => ({ caApi: { listReconciliations: vi.fn(), listBankAccounts: vi.fn(async (): Promise<unknown[]> => []), listAuditLog: vi.fn(), listVersions: vi.fn(async () => []), suggestForMatter: vi.fn(), listLedger: vi.fn(), getDashboardStats: vi.fn(), getSettings: vi.fn(async () => ({ disclaimer_text: '' })), startReconciliation: vi.fn(), previewCsvImport: vi.fn(), importCsv: vi.fn(), autoReconcileImport: vi.fn(), saveBankAccount: vi.fn(), saveVersion: vi.fn(), suggestMatches: vi.fn(), getLedgerEntry: vi.fn() } }))
vi.mock('../../lib/useMatters', () => ({ useMatters: () => ({ matters: [] }) }))
vi.mock('../../lib/useShowcase', () => ({ useShowcaseStatus: () => ({ data: null }) }))
vi.mock('../../providers/SettingsProvider', () => ({ useAppSettings: () => ({ settings: {} }) }))
vi.mock('sonner', () => ({ toast }))
vi.mock('./api', () => api)
vi.mock('../../providers/ProfileProvider', () => ({ useSession: () => ({ profileId: 'p1', isMaster: true }), useProfile: () => ({ session: { profileId: 'p1', isMaster: true }, solicitorProfiles: [] }) }))
import { BankAccountsPanel, ReconciliationPanel, StatementImportPanel } from './panels'
import { FlagsCard, HistoryTab, SuggestionsCard } from './CaWorkspace'
import ClientAccountHub, { FirmLedger } from './ClientAccountHub'

const { screen } = screenEachTest()
const ledgerRow = (source_key: string, source_type: 'suggested' | 'manual', held: Partial<{ description: string; amount_cents: number; direction: 'credit' | 'debit'; transaction_date: string }> = {}) =>
  ({ id: `t-${source_key}`, source_key, source_type, status: 'pending', description: 'Deposit paid', amount_cents: 100, direction: 'credit' as const, transaction_date: '2026-03-05', ...held })
const row = { id: 'r1', bank_account_id: 'a1', period_start: '2026-02-01', period_end: '2026-02-28', statement_balance_cents: 0, ledger_balance_cents: 0, difference_cents: 0, status: 'completed', outstanding_items_json: '[]', completed_at: null, completed_by_profile_id: null, notes: null, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z' }

describe('ReconciliationPanel history', () => {
  // A failed read gives the back end's reason as the toast.
  it('shows each answer as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.caApi.listReconciliations, screen: createElement(ReconciliationPanel),
      rows: [row], row: 'Balanced', empty: 'No reconciliations yet.', toastError: toast.error, said: [reason], reason })
  })
})

describe('a reconciliation in the history', () => {
  // Only a difference that is not nothing asks for attention.
  it.each([
    [0, 'Balanced', '€0.00', 'text-muted-foreground'],
    [-1250, 'Difference', '−€12.50', 'text-red-800'],
  ])('with a difference of %i cents says %s and gives %s', async (difference_cents, word, amount, colour) => {
    api.caApi.listReconciliations.mockResolvedValueOnce([{ ...row, status: 'draft', ledger_balance_cents: 1250, difference_cents }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ReconciliationPanel))))
    const line = await vi.waitFor(() => {
      const found = document.querySelector('[data-testid="ca-reconciliation-row"]')
      if (!found) throw new Error('no reconciliation shown yet')
      return found
    })
    expect(line.textContent).toContain(word)
    const shown = line.querySelector('[data-testid="ca-rec-difference"]')!
    expect([shown.textContent, shown.className]).toEqual([amount, colour])
  })
})

describe('the Match box of a line not yet matched', () => {
  // The entry is read by its id: on a busy account it may be far older than
  // the newest entries the ledger listing holds, which this box never reads.
  it('shows the proposed ledger entry however old it is', async () => {
    const cheque = { kind: 'not_matched', id: 'l1', date: '2026-02-20', description: 'Cheque 101', amount_cents: 123456, direction: 'debit', import_id: 'i1' }
    api.caApi.listReconciliations.mockResolvedValueOnce([{ ...row, status: 'draft', outstanding_items_json: JSON.stringify([cheque]) }])
    api.caApi.suggestMatches.mockResolvedValueOnce([{ statement_line_id: 'l1', transaction_id: 't-old', confidence: 80, reason: 'Amount match (0c diff), date/reference' }])
    api.caApi.listLedger.mockResolvedValue([])
    api.caApi.getLedgerEntry.mockResolvedValueOnce({ ...ledgerRow('old', 'manual', { description: 'Cheque to the vendor', amount_cents: 123456, direction: 'debit', transaction_date: '2019-06-03' }), id: 't-old' })
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(ReconciliationPanel))))
    await untilDrawn(() => buttonNamed('Match to the ledger'))
    await act(async () => buttonNamed('Match to the ledger').click())
    await untilDrawn(() => expect(document.querySelector('[data-testid="ca-match"]')?.textContent).toContain('Ledger03 Jun 2019 · Cheque to the vendor · −€1,234.56'))
    expect(api.caApi.getLedgerEntry).toHaveBeenCalledWith('t-old')
  })
})

describe('the client account History tab', () => {
  // A failed read gives the back end's reason as the toast; before its
  // answer the trail claims no empty trail.
  it('shows each answer of the audit trail as it is', async () => {
    const reason = 'Database error: disk I/O error'
    await expectListShowsEachAnswer({ root: screen.root, read: api.caApi.listAuditLog, screen: createElement(HistoryTab, { matterId: 'm1' }),
      rows: [{ id: 'a1', matter_id: 'm1', action: 'create', details_json: null, created_at: '2026-03-05T10:00:00Z' }], row: 'Entry recorded',
      empty: 'No audit entries yet.', toastError: toast.error, said: [reason], reason, reading: 'Audit trail' })
  })
})

describe('the client account version history', () => {
  // Saved versions not yet read are no empty history; a failed read gives
  // the reason.
  it('shows each answer of the saved versions as it is', async () => {
    const reason = 'Database error: disk I/O error'
    api.caApi.listAuditLog.mockImplementation(async () => [])
    await expectListShowsEachAnswer({ root: screen.root, read: api.caApi.listVersions, screen: createElement(HistoryTab, { matterId: 'm1' }),
      rows: [{ id: 'v1', matter_id: 'm1', label: 'Before exchange', created_at: '2026-03-05T10:00:00Z' }], row: 'Before exchange',
      empty: 'No saved versions yet.', toastError: toast.error, said: [reason], reason, reading: 'Version history' })
  })

  // The label is optional: a snapshot saved without one is called "Snapshot".
  it.each([
    ['nothing typed', '', 'Snapshot'],
    ['spaces only', '   ', 'Snapshot'],
    ['a label with spaces around it', '  Before exchange  ', 'Before exchange'],
  ])('%s in the label box ("%s") saves the snapshot as "%s"', async (_what, typed, label) => {
    api.caApi.listAuditLog.mockImplementation(async () => [])
    api.caApi.listVersions.mockImplementation(async () => [])
    api.caApi.saveVersion.mockImplementation(async () => ({ id: 'v1', matter_id: 'm1', label, created_at: '2026-03-05T10:00:00Z' }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(HistoryTab, { matterId: 'm1' }))))
    await untilDrawn(() => expect(document.body.textContent).toContain('No saved versions yet.'))
    await enterValue(document.getElementById('ca-ver-label') as HTMLInputElement, typed)
    await act(async () => buttonNamed('Save snapshot').click())
    await untilDrawn(() => expect(toast.success).toHaveBeenCalledWith('Version saved'))
    // The list is read again once the snapshot is stored.
    await untilDrawn(() => expect(api.caApi.listVersions).toHaveBeenCalledTimes(2))
    expect(api.caApi.saveVersion.mock.calls).toEqual([['m1', label]])
  })
})

describe('the expected entries card', () => {
  // A failed read gives the back end's reason as the toast, and neither it
  // nor a read not yet answered claims there are no suggestions.
  it('shows each answer of the expected entries as it is', async () => {
    const reason = 'Database error: disk I/O error'
    const entry = { source_key: 'cs:deposit', source_tool: 'closing-statement', title: 'Deposit paid', description: 'Deposit from closing statement', amount_cents: 2500000, transaction_type: 'receipt', category: 'client_money', direction: 'credit', transaction_date: null, reason: 'Closing statement deposit' }
    await expectListShowsEachAnswer({ root: screen.root, read: api.caApi.suggestForMatter, screen: createElement(SuggestionsCard, { matterId: 'm1', transactions: [ledgerRow('cs:deposit', 'suggested')] }),
      rows: [entry], row: 'Deposit paid', empty: 'No pending suggestions.', toastError: toast.error, said: [reason], reason, reading: 'Suggested transactions' })
  })

  // The other tools' entries are offered for acceptance only while the
  // ledger holds them as suggestions: one accepted already, or removed by
  // the user, is not offered again (accepting it would change nothing).
  it('offers only the entries the ledger holds as suggestions', async () => {
    const entry = (source_key: string, title: string) => ({ source_key, source_tool: 'closing-statement', title, description: 'From closing statement', amount_cents: 100, transaction_type: 'receipt', category: 'client_money', direction: 'credit', transaction_date: null, reason: 'Closing statement' })
    api.caApi.suggestForMatter.mockImplementation(async () => [entry('cs:deposit', 'Deposit paid'), entry('hub:fee_estimate', 'Professional fee estimate'), entry('cs:balance_due', 'Completion balance due')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const transactions = [ledgerRow('cs:deposit', 'suggested'), ledgerRow('hub:fee_estimate', 'manual', { description: 'Professional fee estimate' })]
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(SuggestionsCard, { matterId: 'm1', transactions }))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('Deposit paid'))
    expect(document.body.textContent).not.toContain('Professional fee estimate')
    expect(document.body.textContent).not.toContain('Completion balance due')
    api.caApi.suggestForMatter.mockImplementation(async () => [entry('hub:fee_estimate', 'Professional fee estimate')])
    await act(async () => client.invalidateQueries())
    await vi.waitFor(() => expect(document.body.textContent).toContain('No pending suggestions.'))
  })
})

describe('a suggestion whose source has changed since it was stored', () => {
  // The ledger keeps the row stored under the key; a later figure in the
  // other tool never reaches it, so accepting books what the ledger holds.
  it('shows the figures the ledger holds, which accepting books', async () => {
    api.caApi.suggestForMatter.mockImplementation(async () => [{ source_key: 'cs:deposit', source_tool: 'closing-statement', title: 'Deposit now paid', description: 'Deposit from closing statement', amount_cents: 3000000, transaction_type: 'receipt', category: 'client_money', direction: 'credit', transaction_date: '2026-04-01', reason: 'Closing statement deposit' }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const transactions = [ledgerRow('cs:deposit', 'suggested', { description: 'Deposit paid', amount_cents: 2500000, transaction_date: '2026-03-05' })]
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(SuggestionsCard, { matterId: 'm1', transactions }))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('Deposit from closing statement'))
    const shown = document.querySelector('[data-testid="ca-suggestion"]')?.textContent ?? ''
    expect(shown).toContain('Deposit paid')
    expect(shown).toContain('+€25,000.00')
    expect(shown).toContain('05 Mar 2026')
    expect(shown).not.toContain('30,000')
    expect(shown).not.toContain('Deposit now paid')
  })
})

describe('the firm\'s bank accounts and ledger', () => {
  // Neither a read not yet answered nor a failed one passes for no accounts
  // (which invites adding them again) or for a ledger with nothing in it.
  const reason = 'Database error: disk I/O error'
  const account = { id: 'a1', name: 'AIB Client Account', account_type: 'client', bank_name: 'AIB', sort_code: null, account_number: null, iban: null, currency: 'EUR', is_active: true, is_default_client_account: true, opening_balance_cents: 0, opening_balance_date: null, notes: null, sort_order: 0, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z' }
  const entry = { transaction: { id: 't1', matter_id: 'm1', bank_account_id: 'a1', transaction_date: '2026-03-05', transaction_type: 'receipt', category: 'client_money', direction: 'credit', amount_cents: 2500000, description: 'Deposit from Kelly', reference: null, status: 'pending', source_type: 'manual', sort_order: 0 }, running_balance_cents: 2500000, matter_id: 'm1', matter_title: '4 Rowan Close', matter_reference: 'CA-1', client_name: 'Niamh Doyle' }
  it.each([
    { list: 'bank accounts', read: api.caApi.listBankAccounts, screen: createElement(BankAccountsPanel), rows: [account], row: 'AIB Client Account', empty: 'No bank accounts configured.', reading: 'Bank accounts' },
    { list: 'firm ledger', read: api.caApi.listLedger, screen: createElement(FirmLedger, { viewer: { viewerProfileId: 'p1', viewerIsMaster: true } }), rows: [entry], row: 'Deposit from Kelly', empty: 'No transactions match the current filters.', reading: 'Firm ledger' },
  ])('the $list show each answer as it is', async ({ read, screen: shown, rows, row, empty, reading }) => {
    // The firm ledger's account filter reads the accounts too: they read, unless they are the list under test.
    api.caApi.listBankAccounts.mockImplementation(async () => [])
    await expectListShowsEachAnswer({ root: screen.root, read, screen: shown, rows, row, empty, toastError: toast.error, said: [reason], reason, reading })
  })
})

describe('a bank account\'s row', () => {
  // A detail stored as blanks (the back end keeps what it is sent) is no
  // detail: the bank name gives way to the dash and no empty " · " is left.
  it.each([
    ['every detail', { bank_name: 'AIB', sort_code: '93-11-52', account_number: '12345678' }, 'AIB · 93-11-52 · 12345678 · Opening balance €12,345.67'],
    ['no details', { bank_name: null, sort_code: null, account_number: null }, '— · Opening balance €12,345.67'],
    ['details of blanks', { bank_name: '  ', sort_code: '', account_number: ' ' }, '— · Opening balance €12,345.67'],
  ])('with %s', async (_what, details, line) => {
    api.caApi.listBankAccounts.mockImplementation(async () => [{ id: 'a1', name: 'AIB Client Account', account_type: 'client', iban: null, currency: 'EUR', is_active: true,
      is_default_client_account: false, opening_balance_cents: 1234567, opening_balance_date: null, notes: null, sort_order: 0, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z', ...details }])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(BankAccountsPanel)))))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ca-bank-account-row"]')).not.toBeNull())
    const row = document.querySelector('[data-testid="ca-bank-account-row"]')!
    expect([...row.querySelectorAll('span.block')].map((s) => s.textContent)).toEqual([line])
    api.caApi.listBankAccounts.mockImplementation(async () => [])
  })
})

describe('bank accounts that cannot be read', () => {
  // Inside a matter the cards choosing a bank account say the failure, as the
  // accounts page does; cards shown together tell one failed read once.
  it.each([
    ['the matter\'s bank import', [StatementImportPanel]],
    ['the matter\'s reconciliation', [ReconciliationPanel]],
    ['the accounts page\'s cards together', [BankAccountsPanel, StatementImportPanel, ReconciliationPanel]],
  ])('%s says the reason once', async (_, cards) => {
    const reason = 'Database error: disk I/O error'
    vi.clearAllMocks()
    api.caApi.listReconciliations.mockImplementation(async () => [])
    api.caApi.listBankAccounts.mockImplementation(async () => Promise.reject(reason))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, ...cards.map((c, i) => createElement(c, { key: i }))))))
    await vi.waitFor(() => expect(toast.error).toHaveBeenCalledWith(reason))
    expect(toast.error.mock.calls).toEqual([[reason]])
    api.caApi.listBankAccounts.mockImplementation(async () => [])
  })
})

describe('the accounts page\'s figures', () => {
  // Figures that could not be worked out are said to have failed, not left
  // out without a word: once, in the page itself where the figures stand,
  // and not again in a toast beside it.
  it('a failed read of the practice figures gives the reason, once', async () => {
    const reason = 'Database error: disk I/O error'
    vi.clearAllMocks()
    api.caApi.getDashboardStats.mockImplementation(async () => Promise.reject(reason))
    api.caApi.listLedger.mockImplementation(async () => [])
    api.caApi.listReconciliations.mockImplementation(async () => [])
    api.caApi.listBankAccounts.mockImplementation(async () => [])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(ClientAccountHub)))))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ca-figures-failed"]')).not.toBeNull())
    expect(document.body.textContent).not.toContain('Total client funds')
    const said = document.querySelector('[data-testid="ca-figures-failed"]')
    expect(said?.querySelector('[role="alert"]')?.textContent).toBe(`The practice figures could not be read: ${reason}`)
    expect([...said!.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Try again'])
    expect(toast.error).not.toHaveBeenCalled()
  })
})

describe('a bank account removed after it was chosen', () => {
  // The panel then shows the first account, and that is the one its action
  // sends, never the removed one.
  const account = (id: string, name: string) => ({ id, name, account_type: 'client', is_active: true, is_default_client_account: false, currency: 'EUR', opening_balance_cents: 0 })
  const typeDate = async (id: string, text: string) => {
    const field = document.getElementById(id) as HTMLInputElement
    await enterValue(field, text)
    await act(async () => field.blur())
  }
  it.each([
    {
      panel: 'reconciliation', card: ReconciliationPanel, select: 'ca-rec-account', sent: api.caApi.startReconciliation,
      act: async () => {
        await typeDate('ca-rec-start', '01/02/2026')
        await typeDate('ca-rec-end', '28/02/2026')
        await act(async () => buttonNamed('Start reconciliation').click())
      },
    },
    {
      panel: 'bank import', card: StatementImportPanel, select: 'ca-imp-account', sent: api.caApi.importCsv,
      act: async () => {
        const input = document.getElementById('ca-imp-file') as HTMLInputElement
        Object.defineProperty(input, 'files', { value: [new File(['Date,Description,Amount\n2026-02-05,Deposit,250.00\n'], 'feb.csv', { type: 'text/csv' })], configurable: true })
        await act(async () => { input.dispatchEvent(new Event('change', { bubbles: true })) })
        await vi.waitFor(() => expect(document.body.textContent).toContain('1 row detected'))
        await act(async () => buttonNamed('Import statement lines').click())
      },
    },
  ])('the $panel sends the account shown', async ({ card, select, sent, act: run }) => {
    vi.clearAllMocks()
    api.caApi.listReconciliations.mockImplementation(async () => [])
    api.caApi.startReconciliation.mockImplementation(async () => ({ ...row, id: 'r2' }))
    api.caApi.previewCsvImport.mockImplementation(async () => ({ headers: ['Date', 'Description', 'Amount'], rows: [['2026-02-05', 'Deposit', '250.00']], detected_columns: { date_col: 0, description_col: 1, amount_col: 2, reference_col: null, debit_col: null, credit_col: null } }))
    api.caApi.importCsv.mockImplementation(async () => ({ id: 'i1', row_count: 1 }))
    api.caApi.autoReconcileImport.mockImplementation(async () => ({ import_id: 'i1', suggestions: 0, applied: 0 }))
    api.caApi.listBankAccounts.mockImplementation(async () => [account('a1', 'AIB Client Account'), account('a2', 'BOI Client Account')])
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(MemoryRouter, null, createElement(QueryClientProvider, { client }, createElement(card)))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('BOI Client Account'))
    await enterValue(document.getElementById(select) as HTMLSelectElement, 'a2')
    api.caApi.listBankAccounts.mockImplementation(async () => [account('a1', 'AIB Client Account')])
    await act(async () => client.invalidateQueries())
    await vi.waitFor(() => expect(document.body.textContent).not.toContain('BOI Client Account'))
    expect((document.getElementById(select) as HTMLSelectElement).value).toBe('a1')
    await run()
    await vi.waitFor(() => expect(sent).toHaveBeenCalledTimes(1))
    expect(sent.mock.calls[0][0]).toBe('a1')
    api.caApi.listBankAccounts.mockImplementation(async () => [])
  })
})

describe('a new bank account', () => {
  it('is a client account in euro under a fresh id of its own', async () => {
    api.caApi.listBankAccounts.mockImplementation(async () => [])
    api.caApi.saveBankAccount.mockImplementation(async (a: unknown) => a)
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(BankAccountsPanel))))
    await vi.waitFor(() => expect(document.body.textContent).toContain('No bank accounts configured.'))
    await act(async () => buttonNamed('Add account').click())
    expect(document.querySelector('[data-testid="ca-account-editor"] h3')!.textContent).toBe('New bank account')
    await enterValue(document.getElementById('ca-acc-name') as HTMLInputElement, 'BOI Client Account')
    await act(async () => buttonNamed('Save').click())
    await vi.waitFor(() => expect(api.caApi.saveBankAccount).toHaveBeenCalledTimes(1))
    const { id, created_at, updated_at, ...rest } = api.caApi.saveBankAccount.mock.calls[0][0] as Record<string, unknown>
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(created_at).toBe(updated_at)
    expect(rest).toEqual({ name: 'BOI Client Account', account_type: 'client', bank_name: null, sort_code: null, account_number: null, iban: null, currency: 'EUR',
      is_active: true, is_default_client_account: false, opening_balance_cents: 0, opening_balance_date: null, notes: null, sort_order: 0 })
  })
})

describe('the bank account editor while it saves', () => {
  // Neither button acts on a save still on its way: the editor waits for its answer.
  it('holds Save, Cancel and the accounts\' Delete until the save answers', async () => {
    const account = { id: 'a1', name: 'AIB Client Account', account_type: 'client', bank_name: 'AIB', sort_code: null, account_number: null, iban: null, currency: 'EUR', is_active: true, is_default_client_account: true, opening_balance_cents: 0, opening_balance_date: null, notes: null, sort_order: 0, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z' }
    api.caApi.listBankAccounts.mockImplementation(async () => [account])
    let answer: (v: unknown) => void = () => {}
    api.caApi.saveBankAccount.mockImplementation(() => new Promise((resolve) => { answer = resolve }))
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    await act(async () => screen.root.render(createElement(QueryClientProvider, { client }, createElement(BankAccountsPanel))))
    const edit = await vi.waitFor(() => {
      const b = document.querySelector<HTMLButtonElement>('button[aria-label="Edit AIB Client Account"]')
      if (!b) throw new Error('no Edit button')
      return b
    })
    await act(async () => edit.click())
    await act(async () => buttonNamed('Save').click())
    await vi.waitFor(() => expect(buttonNamed('Saving…').disabled).toBe(true))
    expect(buttonNamed('Cancel').disabled).toBe(true)
    expect(document.querySelector<HTMLButtonElement>('button[aria-label="Delete AIB Client Account"]')!.disabled).toBe(true)
    await act(async () => answer(account))
    await vi.waitFor(() => expect(document.querySelector('[data-testid="ca-account-editor"]')).toBeNull())
    api.caApi.listBankAccounts.mockImplementation(async () => [])
  })
})

describe('the compliance flag card', () => {
  // The overview lists the open flags; the Compliance tab every flag, a
  // closed one saying so. Either way only open flags are counted. A flag's
  // type reads as words in sentence case, never recased by a style.
  const flag = (id: string, title: string, severity: 'info' | 'amber' | 'red', status: string, flag_type: string) =>
    ({ id, matter_id: 'm1', flag_type, severity, title, description: 'What was found.', suggested_action: '', status, detected_at: '2026-03-01T10:00:00Z', resolved_at: null, resolved_by_profile_id: null, created_at: '2026-03-01T10:00:00Z', updated_at: '2026-03-01T10:00:00Z' })
  const detail = { schema_version: 1, matter_id: 'm1', meta: { mode: 'quick', default_bank_account_id: null, notes: null, catalog_version: '2026.1', last_synced_at: null }, transactions: [], balance_cents: 0, traffic_light: 'green', created_at: '', updated_at: '',
    compliance_flags: [flag('f1', 'Overdrawn', 'amber', 'open', 'negative_balance'), flag('f2', 'Old shortfall', 'red', 'resolved', 'mixed_funds'), flag('f3', 'Stale funds', 'info', 'dismissed', 'stale_balance')] } as never
  it.each<[string, boolean, string, string[]]>([
    ['on the overview', false, 'Compliance flags', ['Overdrawn · Warning · Negative balance']],
    ['on the Compliance tab', true, 'All compliance flags', ['Overdrawn · Warning · Negative balance', 'Old shortfall · Critical · Resolved · Mixed funds', 'Stale funds · Info · Dismissed · Stale balance']],
  ])('%s', async (_where, all, title, lines) => {
    await act(async () => screen.root.render(createElement(FlagsCard, { detail, all })))
    const card = document.querySelector('[data-testid="ca-flags"]')!
    expect(card.querySelector('h2')!.textContent).toBe(title)
    expect(card.textContent).toContain('1 open')
    expect([...card.querySelectorAll('li')].map((li) => li.textContent!.split('What was found.')[0])).toEqual(lines)
    expect(card.querySelector('.capitalize, .uppercase, .lowercase')).toBeNull()
  })
})
