// The client account's screen rules: labels for its vocabularies, money and
// dates as an Irish reader expects them, amounts read from their decimal
// digits, and the balance a payment would leave.
import type { ShowcaseStatus } from '../../api/showcase'
import type {
  AccountType, BankAccount, CaMatterDetail, ComplianceFlag, CsvColumnMap, FlagSeverity, TrafficLight, Transaction, TransactionCategory,
  TransactionDirection, TransactionStatus, TransactionType,
} from './api'
import { codeLabel } from '../../lib/codeLabel'
import { dateTimeIE, formatShortDate, todayIso } from '../../lib/dates'
import { newId } from '../../lib/ids'
import { formatCents } from '../../lib/money'
import { plural } from '../../lib/plural'
import { toolLabel } from '../../lib/tools'
import { I32_MAX } from '../../lib/wholeNumber'

export const TOOL_ID = 'client-account'

export const workspaceTabs = [
  { id: 'overview', label: 'Overview' },
  { id: 'transactions', label: 'Transactions' },
  { id: 'ledger', label: 'Ledger' },
  { id: 'bank-import', label: 'Bank import' },
  { id: 'reconciliation', label: 'Reconciliation' },
  { id: 'compliance', label: 'Compliance' },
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
  { value: 'credit', label: 'Credit' },
  { value: 'debit', label: 'Debit' },
]

/**
 * Which way a transaction's type moves the money: a receipt, a transfer in
 * and interest come into the client account; a payment, a transfer out, a
 * disbursement and a fee drawn go out of it. Only an adjustment can go
 * either way (null: the form's own choice).
 */
export function directionOfType(type: TransactionType): TransactionDirection | null {
  switch (type) {
    case 'receipt': case 'transfer_in': case 'interest': return 'credit'
    case 'payment': case 'transfer_out': case 'disbursement': case 'fee_draw': return 'debit'
    default: return null
  }
}
export const accountTypeOptions: { value: AccountType; label: string }[] = [
  { value: 'client', label: 'Client' },
  { value: 'office', label: 'Office' },
  { value: 'designated', label: 'Designated' },
]

/** The tool's own disclaimer, shown where its settings hold none (the back end seeds the same text). */
export const defaultCaDisclaimer =
  'This tool assists with client account reconciliation and record-keeping only. It does not replace professional accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts Regulations 2023 (S.I. No. 118 of 2023). All figures must be verified against bank statements and your practice accounting records.'

/** Flags still to be dealt with: neither resolved nor dismissed. */
export function openFlags(flags: ComplianceFlag[]): ComplianceFlag[] {
  return flags.filter((f) => f.status !== 'resolved' && f.status !== 'dismissed')
}

/** An overdrawn matter is red whatever the stored light says; then its open flags decide. */
export function lightOf(d: CaMatterDetail): TrafficLight {
  const open = openFlags(d.compliance_flags)
  if (d.balance_cents < 0 || open.some((f) => f.severity === 'red')) return 'red'
  if (open.some((f) => f.severity === 'amber')) return 'amber'
  return d.traffic_light ?? 'green'
}

export const lightLabels: Record<TrafficLight, string> = { green: 'In balance', amber: 'Review required', red: 'Action required' }
/** A flag's status in words: "Resolved", "Dismissed", another as its code in sentence case. */
export const flagStatusLabel = codeLabel
export const severityLabels: Record<FlagSeverity, string> = { info: 'Info', amber: 'Warning', red: 'Critical' }

/** A stored time in Irish date and time; "—" when there is none. */
export function irishDateTime(rfc3339: string | null | undefined): string {
  return dateTimeIE(rfc3339)
}

/** A rate typed in a settings box: what does not read is 0. */
export function rateFromText(text: string): number {
  const n = Number(text.trim())
  return text.trim() !== '' && Number.isFinite(n) ? n : 0
}

/** Whole cents typed in a settings box: what does not read is 0; a fraction of
 *  a cent (or a number too large to hold whole) is null, for the page to refuse
 *  rather than store another figure than the one typed. */
export function wholeFromText(text: string): number | null {
  const t = text.trim()
  const n = Number(t)
  if (t === '' || !Number.isFinite(n)) return 0
  return Number.isSafeInteger(n) ? n : null
}

/** Days before a reconciliation is overdue: what does not read, or reads as 0
 *  or less, is 30; a fraction of a day, or more days than the setting can
 *  hold, is a reason for the page to refuse rather than store another figure
 *  than the one typed. */
export function overdueDaysFromText(text: string): number | 'fraction' | 'too_many' {
  const t = text.trim()
  const n = Number(t)
  if (t === '' || !Number.isFinite(n)) return 30
  if (!Number.isInteger(n)) return 'fraction'
  if (n > I32_MAX) return 'too_many'
  return n > 0 ? n : 30
}

/** Whether the matter is one the demonstration pack made. */
export function isDemonstrationMatter(status: ShowcaseStatus | null | undefined, matterId: string): boolean {
  if (!status) return false
  return status.demo_primary_matter_id === matterId || (status.matters ?? []).some((m) => m.matter_id === matterId)
}

export function labelOf<T extends string>(options: { value: T; label: string }[], value: T): string {
  return options.find((o) => o.value === value)?.label ?? value
}

/** "€485,000.00", "−€2.50": the one money form of every screen (lib/money); another currency when the account keeps one. */
export const money = formatCents

export type ColumnRole = 'date_col' | 'description_col' | 'amount_col' | 'debit_col' | 'credit_col' | 'reference_col'

/** The roles a statement's columns can take, as the import screen names them. */
export const columnRoles: { role: ColumnRole; label: string }[] = [
  { role: 'date_col', label: 'Date' },
  { role: 'description_col', label: 'Description' },
  { role: 'amount_col', label: 'Amount (signed: minus is money out)' },
  { role: 'debit_col', label: 'Money out (debit)' },
  { role: 'credit_col', label: 'Money in (credit)' },
  { role: 'reference_col', label: 'Reference' },
]

/** How the amounts will be read with this map, in words. */
export function statementForm(m: CsvColumnMap): string {
  if (m.amount_col !== null) return 'Amounts are read from one signed column: a minus sign is money out.'
  if (m.debit_col !== null || m.credit_col !== null) return 'Amounts are read from separate columns: debit is money out, credit is money in.'
  return 'No amount column is chosen yet.'
}

/** A date as the client account shows it, day, short month and year: "18 Dec 2026"; "—" for none; other text as it is. */
export const irishDate = formatShortDate

/**
 * Cents from a typed amount, through its decimal digits (never a float):
 * "12.345" is 1235, "1,250.00" is 125000, "" is 0. Null when it does not read,
 * or passes €9,999,999,999,999.99, the largest amount the ledger takes.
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
  return Number.isSafeInteger(cents) && cents <= MAX_AMOUNT_CENTS ? cents : null
}

/** The largest amount one ledger entry may carry, as the back end bounds it. */
export const MAX_AMOUNT_CENTS = 999_999_999_999_999

/** The matter's balance once `tx` is saved in place of the row of its id. */
export function balanceAfter(transactions: Transaction[], tx: Transaction): number {
  let total = 0
  for (const t of [...transactions.filter((r) => r.id !== tx.id), tx]) {
    if (t.status === 'void' || t.source_type === 'suggested') continue
    total += t.direction === 'debit' ? -t.amount_cents : t.amount_cents
  }
  return total
}

export function newTransaction(matterId: string, bankAccountId: string): Transaction {
  const now = new Date().toISOString()
  return {
    // Today where the user is: just after midnight in Dublin it is still yesterday in UTC.
    id: newId(), matter_id: matterId, bank_account_id: bankAccountId, transaction_date: todayIso(), value_date: null,
    transaction_type: 'receipt', category: 'client_money', direction: 'credit', amount_cents: 0, vat_amount_cents: 0,
    net_amount_cents: 0, description: '', reference: null, payee_payer: null, status: 'pending', source_type: 'manual',
    source_tool: 'manual', source_ref: null, source_key: null, reconciliation_id: null, bank_statement_line_id: null,
    matched_transaction_id: null, assigned_profile_id: null, notes: null, sort_order: 0, created_at: now, updated_at: now,
  }
}

export function newBankAccount(): BankAccount {
  const now = new Date().toISOString()
  return {
    id: newId(), name: '', account_type: 'client', bank_name: null, sort_code: null, account_number: null, iban: null,
    currency: 'EUR', is_active: true, is_default_client_account: false, opening_balance_cents: 0,
    opening_balance_date: null, notes: null, sort_order: 0, created_at: now, updated_at: now,
  }
}

/** The account a new row goes to: the matter's default, the firm's default client account, the first. */
export function defaultAccountId(accounts: BankAccount[], matterDefault: string | null | undefined): string {
  if (matterDefault && accounts.some((a) => a.id === matterDefault)) return matterDefault
  return accounts.find((a) => a.is_default_client_account)?.id ?? accounts[0]?.id ?? ''
}

/**
 * The account a panel works on: the one chosen while it is still among the
 * firm's accounts, else the first. A choice whose account has since been
 * removed is no longer shown, so it must not be the one sent.
 */
export function chosenAccountId(accounts: BankAccount[], chosen: string): string {
  return accounts.some((a) => a.id === chosen) ? chosen : accounts[0]?.id ?? ''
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

// The ledger's own sources; every other one is a tool (or the case hub, which
// the ledger spells with an underscore) and reads as the tool's name.
const ledgerSources = new Map<string, string>([['manual', 'Entered by hand']])
const ledgerSpellings = new Map<string, string>([['case_hub', 'case-hub']])

/** The tool an expected entry comes from, by its name. */
export function sourceToolLabel(tool: string): string {
  return ledgerSources.get(tool) ?? (toolLabel(ledgerSpellings.get(tool) ?? tool) || 'Another tool')
}

/** What a sync reports: how many were added and from which tools ("tools" when none). */
export function syncedText(suggested: number, sources: string[]): string {
  return `Synced ${plural(suggested, 'suggestion')} from ${sources.length ? sources.map(sourceToolLabel).join(', ') : 'tools'}`
}

/** The matter's rows oldest first (by date, then their order), each with the balance after it; void and unaccepted rows move nothing. */
export function withRunningBalance(transactions: Transaction[]): { transaction: Transaction; balance_cents: number }[] {
  let running = 0
  return [...transactions]
    .sort((a, b) => a.transaction_date.localeCompare(b.transaction_date) || a.sort_order - b.sort_order)
    .map((t) => {
      if (t.status !== 'void' && t.source_type !== 'suggested') running += t.direction === 'debit' ? -t.amount_cents : t.amount_cents
      return { transaction: t, balance_cents: running }
    })
}
