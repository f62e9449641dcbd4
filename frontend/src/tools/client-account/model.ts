// The client account's screen rules: labels for its vocabularies, money and
// dates as an Irish reader expects them, amounts read from their decimal
// digits, and the balance a payment would leave.
import type { BankAccount, CsvColumnMap, Transaction, TransactionCategory, TransactionDirection, TransactionStatus, TransactionType } from './api'

export const TOOL_ID = 'client-account'

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'transactions', label: 'Transactions' },
  { id: 'ledger', label: 'Ledger' },
  { id: 'bank-import', label: 'Bank import' },
  { id: 'reconciliation', label: 'Reconciliation' },
  { id: 'reports', label: 'Compliance' },
  { id: 'export', label: 'Export' },
  { id: 'history', label: 'History' },
] as const

export const typeOptions: { value: TransactionType; label: string }[] = [
  { value: 'receipt', label: 'Receipt' },
  { value: 'payment', label: 'Payment' },
  { value: 'transfer_in', label: 'Transfer in' },
  { value: 'transfer_out', label: 'Transfer out' },
  { value: 'fee_draw', label: 'Fee draw' },
  { value: 'disbursement', label: 'Disbursement' },
  { value: 'adjustment', label: 'Adjustment' },
  { value: 'interest', label: 'Interest' },
]
export const categoryOptions: { value: TransactionCategory; label: string }[] = [
  { value: 'client_money', label: 'Client money' },
  { value: 'office_money', label: 'Office money' },
  { value: 'disbursement', label: 'Disbursement' },
  { value: 'professional_fee', label: 'Professional fee' },
  { value: 'vat', label: 'VAT' },
  { value: 'stamp_duty', label: 'Stamp duty' },
  { value: 'search_fee', label: 'Search fee' },
  { value: 'registration', label: 'Registration' },
  { value: 'other', label: 'Other' },
]
export const statusOptions: { value: TransactionStatus; label: string }[] = [
  { value: 'pending', label: 'Pending' },
  { value: 'cleared', label: 'Cleared' },
  { value: 'reconciled', label: 'Reconciled' },
  { value: 'void', label: 'Void' },
]
export const directionOptions: { value: TransactionDirection; label: string }[] = [
  { value: 'credit', label: 'Credit (money in)' },
  { value: 'debit', label: 'Debit (money out)' },
]

export function labelOf<T extends string>(options: { value: T; label: string }[], value: T): string {
  return options.find((o) => o.value === value)?.label ?? value
}

const euro = new Intl.NumberFormat('en-IE', { style: 'currency', currency: 'EUR', minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** "€485,000.00", "-€2.50". */
export function money(cents: number): string {
  return euro.format(cents / 100)
}

/** "18/12/2026" from "2026-12-18"; other text as it is. */
export function irishDate(iso: string | null | undefined): string {
  if (!iso) return '—'
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso)
  return m ? `${m[3]}/${m[2]}/${m[1]}` : iso
}

/**
 * Cents from a typed amount, through its decimal digits (never a float):
 * "12.345" is 1235, "1,250.00" is 125000, "" is 0. Null when it does not read.
 */
export function centsFromText(text: string): number | null {
  const t = text.trim().replace(/^€\s*/, '')
  if (t === '') return 0
  const m = /^(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d+))?$/.exec(t)
  if (!m) return null
  const whole = m[1].replace(/,/g, '')
  const fraction = (m[2] ?? '').padEnd(3, '0')
  let cents = Number(whole) * 100 + Number(fraction.slice(0, 2))
  if (Number(fraction[2]) >= 5) cents += 1
  return Number.isSafeInteger(cents) ? cents : null
}

/** The matter's balance once `tx` is saved in place of the row of its id. */
export function balanceAfter(transactions: Transaction[], tx: Transaction): number {
  let total = 0
  for (const t of [...transactions.filter((r) => r.id !== tx.id), tx]) {
    if (t.status === 'void' || t.source_type === 'suggested') continue
    total += t.direction === 'debit' ? -t.amount_cents : t.amount_cents
  }
  return total
}

function uuid(): string {
  return crypto.randomUUID()
}

export function newTransaction(matterId: string, bankAccountId: string): Transaction {
  const now = new Date().toISOString()
  return {
    id: '', matter_id: matterId, bank_account_id: bankAccountId, transaction_date: now.slice(0, 10), value_date: null,
    transaction_type: 'receipt', category: 'client_money', direction: 'credit', amount_cents: 0, vat_amount_cents: 0,
    net_amount_cents: 0, description: '', reference: null, payee_payer: null, status: 'pending', source_type: 'manual',
    source_tool: 'manual', source_ref: null, source_key: null, reconciliation_id: null, bank_statement_line_id: null,
    matched_transaction_id: null, assigned_profile_id: null, notes: null, sort_order: 0, created_at: now, updated_at: now,
  }
}

export function newBankAccount(): BankAccount {
  const now = new Date().toISOString()
  return {
    id: uuid(), name: '', account_type: 'client', bank_name: null, sort_code: null, account_number: null, iban: null,
    currency: 'EUR', is_active: true, is_default_client_account: false, opening_balance_cents: 0,
    opening_balance_date: null, notes: null, sort_order: 0, created_at: now, updated_at: now,
  }
}

/** The account a new row goes to: the matter's default, the firm's default client account, the first. */
export function defaultAccountId(accounts: BankAccount[], matterDefault: string | null | undefined): string {
  if (matterDefault && accounts.some((a) => a.id === matterDefault)) return matterDefault
  return accounts.find((a) => a.is_default_client_account)?.id ?? accounts[0]?.id ?? ''
}

export const emptyColumnMap: CsvColumnMap = { date_col: null, description_col: null, amount_col: null, reference_col: null, debit_col: null, credit_col: null }

/** A statement's rows as CSV text (RFC 4180 quoting), for rows read from a PDF. */
export function rowsToCsv(headers: string[], rows: string[][]): string {
  const cell = (v: string) => (/[",\r\n]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v)
  return [headers, ...rows].map((r) => r.map(cell).join(',')).join('\n')
}

/** The text of a file chosen in the browser: a PDF as a base64 data URL, anything else as text. */
export function readStatementFile(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onerror = () => reject(reader.error ?? new Error('Failed to read file'))
    reader.onload = () => resolve(String(reader.result ?? ''))
    if (file.name.toLowerCase().endsWith('.pdf')) reader.readAsDataURL(file)
    else reader.readAsText(file)
  })
}
