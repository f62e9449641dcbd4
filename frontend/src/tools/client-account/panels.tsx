// The bank side, shown on the firm's accounts page and in a matter alike:
// the firm's bank accounts, importing a statement, and reconciliations.
import { blankAsNull, shownOrDash } from '../../lib/blankAsNull'
import { Fragment, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { ConfirmDialog } from '../../components/common'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useReadFailure, useReadFailureToast } from '../../lib/useReadFailure'
import { Switch } from '../../components/ui/switch'
import { caApi, type BankAccount, type CsvColumnMap, type CsvPreview, type MatchSuggestion, type OutstandingItem, type Reconciliation, type Transaction } from './api'
import { plural } from '../../lib/plural'
import { accountTypeOptions, centsFromText, chosenAccountId, columnRoles, statementForm, type ColumnRole, irishDate, irishDateTime, labelOf, money, newBankAccount, readStatementFile, rowsToCsv } from './model'

export const accountsKey = ['client-account-bank-accounts'] as const
export const reconciliationsKey = ['client-account-reconciliations'] as const

export const settingsKey = ['client-account-settings'] as const

/** A matter's client account record in the query cache. */
export const detailKey = (matterId: string) => ['client-account', matterId]

/**
 * Sample ledger entries added to one matter, as the hub and the matter's
 * overview both offer them: the matter's record becomes the answer, `after`
 * runs (the hub reads its firm figures again), and the question is closed.
 */
export function useSampleEntries(after?: () => Promise<unknown>) {
  const queryClient = useQueryClient()
  const [asking, setAsking] = useState(false)
  const [loading, setLoading] = useState(false)
  async function load(matterId: string) {
    setLoading(true)
    try {
      const d = await caApi.loadSampleData(matterId)
      queryClient.setQueryData(detailKey(matterId), d)
      if (after) await after()
      toast.success('Sample data loaded')
      setAsking(false)
    } catch (err) {
      toast.error(errorText(err, 'Failed to load sample data'))
    } finally {
      setLoading(false)
    }
  }
  return { asking, setAsking, loading, load }
}

/**
 * The firm's bank accounts. Accounts that could not be read must not pass for
 * none (inviting them to be added again, or an entry booked to no account):
 * each card choosing an account reads them here, and one failed read is told
 * once however many of those cards are shown.
 */
export function useBankAccounts() {
  const queryClient = useQueryClient()
  const accounts = useQuery({ queryKey: accountsKey, queryFn: caApi.listBankAccounts })
  useReadFailure(accounts, (err) => failToast('Failed to load bank accounts', err, 'reason'), queryClient.getQueryCache().find({ queryKey: accountsKey, exact: true }))
  return accounts
}

function fail(err: unknown, fallback: string) {
  toast.error(errorText(err, fallback))
}

export function BankAccountsPanel() {
  const accounts = useBankAccounts()
  const queryClient = useQueryClient()
  const [editing, setEditing] = useState<BankAccount | null>(null)
  // A new account carries its own fresh id from the start, so the editor
  // tells "new" from "edit" by how it was opened, not by the id.
  const [adding, setAdding] = useState(false)
  const [opening, setOpening] = useState('')
  const [saving, setSaving] = useState(false)
  const [removing, setRemoving] = useState<BankAccount | null>(null)
  const [deleting, setDeleting] = useState(false)
  const list = accounts.data ?? []

  async function remove() {
    if (!removing) return
    setDeleting(true)
    try {
      await caApi.deleteBankAccount(removing.id)
      await queryClient.invalidateQueries({ queryKey: accountsKey })
      toast.success('Bank account removed')
      if (editing?.id === removing.id) setEditing(null)
      setRemoving(null)
    } catch (err) {
      fail(err, 'Failed to delete account')
    } finally {
      setDeleting(false)
    }
  }

  async function save() {
    if (!editing) return
    if (!editing.name.trim()) return void toast.error('Account name is required')
    const cents = centsFromText(opening)
    if (cents === null) return void toast.error('Invalid opening balance')
    setSaving(true)
    try {
      await caApi.saveBankAccount({ ...editing, name: editing.name.trim(), bank_name: blankAsNull(editing.bank_name), sort_code: blankAsNull(editing.sort_code), account_number: blankAsNull(editing.account_number), currency: editing.currency.trim().toUpperCase() || 'EUR', opening_balance_cents: cents })
      await queryClient.invalidateQueries({ queryKey: accountsKey })
      toast.success('Bank account saved')
      setEditing(null)
    } catch (err) {
      fail(err, 'Failed to save account')
    } finally {
      setSaving(false)
    }
  }

  const text = (key: 'bank_name' | 'sort_code' | 'account_number') => (e: React.ChangeEvent<HTMLInputElement>) =>
    setEditing({ ...editing!, [key]: e.target.value })

  return (
    <Card data-testid="ca-bank-accounts">
      <CardHeader className="flex flex-row items-start justify-between gap-2">
        <div><CardTitle className="text-base">Bank accounts</CardTitle><CardDescription>The firm's client, office and designated accounts.</CardDescription></div>
        <Button variant="outline" onClick={() => { setEditing(newBankAccount()); setAdding(true); setOpening('') }}>Add account</Button>
      </CardHeader>
      <CardContent className="space-y-3">
        {list.length === 0 ? (accounts.isSuccess && <p className="text-sm text-muted-foreground">No bank accounts configured.</p>) : (
          <ul className="divide-y rounded-md border">
            {list.map((a) => (
              <li key={a.id} className="flex flex-wrap items-center justify-between gap-2 p-2 text-sm" data-testid="ca-bank-account-row">
                <span>
                  <span className="flex flex-wrap items-center gap-1">
                    <strong>{a.name}</strong>
                    <Badge variant="outline">{labelOf(accountTypeOptions, a.account_type)}</Badge>
                    {a.is_default_client_account && <Badge variant="secondary">Default client</Badge>}
                    {!a.is_active && <Badge variant="destructive">Inactive</Badge>}
                  </span>
                  <span className="block text-muted-foreground">{shownOrDash(a.bank_name)}{blankAsNull(a.sort_code) ? ` · ${a.sort_code}` : ''}{blankAsNull(a.account_number) ? ` · ${a.account_number}` : ''} · Opening balance {money(a.opening_balance_cents, a.currency)}</span>
                </span>
                <span className="flex gap-1">
                  <Button variant="outline" size="sm" aria-label={`Edit ${a.name}`} onClick={() => { setEditing(a); setAdding(false); setOpening((a.opening_balance_cents / 100).toFixed(2)) }}>Edit</Button>
                  <Button variant="outline" size="sm" aria-label={`Delete ${a.name}`} disabled={saving} onClick={() => setRemoving(a)}>Delete</Button>
                </span>
              </li>
            ))}
          </ul>
        )}
        {editing && (
          <div className="space-y-3 rounded-md border p-3" data-testid="ca-account-editor">
            <h3 className="font-medium">{adding ? 'New bank account' : 'Edit bank account'}</h3>
            <div className="grid gap-3 sm:grid-cols-2">
              <Field id="ca-acc-name" label="Name"><Input id="ca-acc-name" value={editing.name} onChange={(e) => setEditing({ ...editing, name: e.target.value })} /></Field>
              <Field id="ca-acc-type" label="Account type">
                <Select id="ca-acc-type" value={editing.account_type} onChange={(e) => setEditing({ ...editing, account_type: e.target.value as BankAccount['account_type'] })}>
                  <option value="client">Client</option><option value="office">Office</option><option value="designated">Designated</option>
                </Select>
              </Field>
              <Field id="ca-acc-bank" label="Bank name"><Input id="ca-acc-bank" value={editing.bank_name ?? ''} onChange={text('bank_name')} /></Field>
              <Field id="ca-acc-sort" label="Sort code"><Input id="ca-acc-sort" value={editing.sort_code ?? ''} onChange={text('sort_code')} /></Field>
              <Field id="ca-acc-number" label="Account number"><Input id="ca-acc-number" value={editing.account_number ?? ''} onChange={text('account_number')} /></Field>
              <Field id="ca-acc-currency" label="Currency"><Input id="ca-acc-currency" maxLength={3} value={editing.currency} onChange={(e) => setEditing({ ...editing, currency: e.target.value })} /></Field>
              <Field id="ca-acc-opening" label="Opening balance (€)"><Input id="ca-acc-opening" inputMode="decimal" value={opening} onChange={(e) => setOpening(e.target.value)} /></Field>
            </div>
            <div className="flex flex-wrap gap-6">
              <label htmlFor="ca-acc-default" className="flex items-center gap-2 text-sm"><Switch id="ca-acc-default" checked={editing.is_default_client_account} onCheckedChange={(v) => setEditing({ ...editing, is_default_client_account: v })} /> Default client account</label>
              <label htmlFor="ca-acc-active" className="flex items-center gap-2 text-sm"><Switch id="ca-acc-active" checked={editing.is_active} onCheckedChange={(v) => setEditing({ ...editing, is_active: v })} /> Active</label>
            </div>
            <div className="flex gap-2">
              <Button onClick={save} disabled={saving}>{saving ? 'Saving…' : 'Save'}</Button>
              <Button variant="outline" disabled={saving} onClick={() => setEditing(null)}>Cancel</Button>
            </div>
          </div>
        )}
        <ConfirmDialog open={!!removing} onOpenChange={(v) => { if (!v) setRemoving(null) }} title="Remove bank account?"
          description={`“${removing?.name ?? ''}” is removed from the firm's bank accounts. Its ledger entries, statements and reconciliations stay on record.`}
          confirmLabel="Remove" destructive loading={deleting} onConfirm={() => void remove()} />
      </CardContent>
    </Card>
  )
}

function AccountSelect({ id, value, onChange, accounts }: { id: string; value: string; onChange: (v: string) => void; accounts: BankAccount[] }) {
  return (
    <Field id={id} label="Bank account">
      <Select id={id} value={value} onChange={(e) => onChange(e.target.value)}>
        {accounts.length === 0 && <option value="">Select account</option>}
        {accounts.map((a) => <option key={a.id} value={a.id}>{a.name}</option>)}
      </Select>
    </Field>
  )
}

/** The columns the file was read with, shown before the import and open to change. */
function ColumnMapEditor({ headers, value, onChange }: { headers: string[]; value: CsvColumnMap; onChange: (m: CsvColumnMap) => void }) {
  const pick = (role: ColumnRole, text: string) => {
    const col = text === '' ? null : Number(text)
    const next: CsvColumnMap = { ...value, [role]: col }
    // One signed amount column, or money out and money in: choosing one form clears the other.
    if (role === 'amount_col' && col !== null) Object.assign(next, { debit_col: null, credit_col: null })
    if ((role === 'debit_col' || role === 'credit_col') && col !== null) next.amount_col = null
    onChange(next)
  }
  return (
    <fieldset className="rounded-md border p-2" data-testid="ca-imp-columns">
      <legend className="px-1 text-sm font-medium">Columns</legend>
      <p className="text-xs text-muted-foreground">{statementForm(value)}</p>
      <div className="grid gap-2 sm:grid-cols-3">
        {columnRoles.map((r) => (
          <Field key={r.role} id={`ca-imp-col-${r.role}`} label={r.label}>
            <Select id={`ca-imp-col-${r.role}`} value={value[r.role] ?? ''} onChange={(e) => pick(r.role, e.target.value)}>
              <option value="">Not used</option>
              {headers.map((h, i) => <option key={i} value={i}>{h || `Column ${i + 1}`}</option>)}
            </Select>
          </Field>
        ))}
      </div>
    </fieldset>
  )
}

// `title`: the firm page names the card as its section; a matter's tab has its own heading above it.
export function StatementImportPanel({ onImported, title = 'Import bank statement' }: { onImported?: () => void; title?: string }) {
  const accounts = useBankAccounts().data ?? []
  const [format, setFormat] = useState<'csv' | 'pdf'>('csv')
  const [accountId, setAccountId] = useState('')
  const [content, setContent] = useState('')
  const [preview, setPreview] = useState<CsvPreview | null>(null)
  const [columns, setColumns] = useState<CsvColumnMap | null>(null)
  const [busy, setBusy] = useState(false)
  const [result, setResult] = useState('')
  const [fileName, setFileName] = useState('')
  const fileInput = useRef<HTMLInputElement>(null)
  const account = chosenAccountId(accounts, accountId)

  async function choose(file: File | undefined) {
    setResult('')
    if (!file) return
    setFileName(file.name)
    setBusy(true)
    try {
      const text = await readStatementFile(file)
      const p = format === 'csv' ? await caApi.previewCsvImport(text) : await caApi.parsePdfStatement(text)
      setPreview(p)
      setColumns(p.detected_columns)
      // A PDF's rows go on as CSV with the columns the reading found.
      setContent(format === 'csv' ? text : rowsToCsv(p.headers, p.rows))
    } catch (err) {
      setPreview(null)
      fail(err, 'Failed to parse file')
    } finally {
      setBusy(false)
    }
  }

  async function runImport() {
    if (!account || !preview || !columns) return void toast.error('Select an account and upload a file first')
    setBusy(true)
    try {
      const imported = await caApi.importCsv(account, content, columns)
      // The lines are stored from here on: a failed matching is told as
      // that, and the statement is not offered for a second import.
      // Lines an earlier statement of the account already brought in are
      // not stored again: the user is told how many were left out.
      const leftOut = imported.lines_already_imported
      const told = (said: string) => leftOut > 0
        ? `${/[.!?]$/.test(said) ? said : said + '.'} ${plural(leftOut, 'line')} already imported from an earlier statement ${leftOut === 1 ? 'was' : 'were'} left out.`
        : said
      let text: string
      try {
        const matched = await caApi.autoReconcileImport(imported.id, null)
        text = told(`Imported ${plural(imported.row_count, 'line')} — ${matched.applied} auto-matched to ledger`)
        toast.success(text)
      } catch (err) {
        text = told(`Imported ${plural(imported.row_count, 'line')} — matching ${imported.row_count === 1 ? 'it' : 'them'} to the ledger failed: ${errorText(err, 'no reason given')}`)
        toast.error(text)
      }
      setResult(text)
      setPreview(null)
      setContent('')
      setFileName('')
      onImported?.()
    } catch (err) {
      fail(err, 'Import failed')
    } finally {
      setBusy(false)
    }
  }

  return (
    <Card data-testid="ca-bank-import">
      <CardHeader><CardTitle className="text-base">{title}</CardTitle><CardDescription>CSV files, or PDF statements read through their page text. Lines are matched to the ledger at once.</CardDescription></CardHeader>
      <CardContent className="space-y-3">
        <div className="grid gap-3 sm:grid-cols-3">
          <Field id="ca-imp-format" label="Format">
            <Select id="ca-imp-format" value={format} onChange={(e) => { setFormat(e.target.value as 'csv' | 'pdf'); setPreview(null) }}>
              <option value="csv">CSV</option><option value="pdf">PDF (text extract)</option>
            </Select>
          </Field>
          <AccountSelect id="ca-imp-account" value={account} onChange={setAccountId} accounts={accounts} />
          <Field id="ca-imp-file" label="Upload file">
            {/* The file box itself is hidden: the panel's own button opens it, in the panel's words. */}
            <input ref={fileInput} id="ca-imp-file" type="file" className="sr-only" tabIndex={-1} accept={format === 'csv' ? '.csv,text/csv' : '.pdf,.txt'}
              onChange={(e) => { const f = e.target.files?.[0]; e.target.value = ''; void choose(f) }} />
            <span className="flex flex-wrap items-center gap-2">
              <Button type="button" variant="outline" disabled={busy} aria-describedby="ca-imp-file-name" onClick={() => fileInput.current?.click()}>Choose file</Button>
              <span id="ca-imp-file-name" className="text-sm text-muted-foreground">{fileName}</span>
              {preview && <span className="text-sm">{plural(preview.rows.length, 'row')} detected</span>}
            </span>
          </Field>
        </div>
        {preview && (
          <div className="space-y-2">
            <div className="overflow-x-auto">
              <table className="w-full text-left text-sm">
                <thead><tr>{preview.headers.map((h, i) => <th key={i} scope="col" className="border-b p-1">{h || `Col ${i + 1}`}</th>)}</tr></thead>
                <tbody>{preview.rows.slice(0, 8).map((r, i) => <tr key={i}>{r.map((c, j) => <td key={j} className="border-b p-1">{c}</td>)}</tr>)}</tbody>
              </table>
            </div>
            {preview.rows.length > 8 && <p className="text-sm text-muted-foreground">Showing first 8 of {preview.rows.length} rows</p>}
            {columns && <ColumnMapEditor headers={preview.headers} value={columns} onChange={setColumns} />}
          </div>
        )}
        <Button onClick={runImport} disabled={busy || !preview}>{busy ? 'Processing…' : 'Import statement lines'}</Button>
        {result && <p role="status" className="text-sm font-medium">{result}</p>}
      </CardContent>
    </Card>
  )
}

/** A signed amount as the statement shows it: money out with a minus. */
function signedMoney(i: { amount_cents: number; direction: string }): string {
  return money(i.direction === 'debit' ? -i.amount_cents : i.amount_cents)
}

/** A statement line as the matching panel and its toast name it. */
function lineText(i: OutstandingItem): string {
  return `${irishDate(i.date)} · ${i.description || 'No description'} · ${signedMoney(i)}`
}

/**
 * A statement line the ledger also holds but no match has tied: the
 * matching's own proposal for it, both sides side by side, and the button
 * that ties this line, and no other, to the entry shown.
 */
function MatchByHand({ item, onMatched }: { item: OutstandingItem; onMatched: () => Promise<void> }) {
  const [busy, setBusy] = useState(false)
  const proposal = useQuery({
    queryKey: ['client-account-match', item.import_id, item.id],
    queryFn: async (): Promise<{ suggestion: MatchSuggestion; entry: Transaction | null } | null> => {
      const suggestion = (await caApi.suggestMatches(item.import_id ?? '')).find((s) => s.statement_line_id === item.id)
      if (!suggestion) return null
      // The entry itself, however old: a busy account's listing holds only its newest entries.
      return { suggestion, entry: await caApi.getLedgerEntry(suggestion.transaction_id) }
    },
    enabled: !!item.import_id,
  })
  async function match(s: MatchSuggestion) {
    setBusy(true)
    try {
      await caApi.matchStatementLine(s.statement_line_id, s.transaction_id)
      toast.success(`Statement line matched to the ledger: ${lineText(item)}`)
      await onMatched()
    } catch (err) {
      fail(err, 'Failed to match the statement line')
    } finally {
      setBusy(false)
    }
  }
  const p = proposal.data
  return (
    <div className="mt-1 space-y-1 rounded-md border p-2" data-testid="ca-match">
      {proposal.isPending && item.import_id ? <p className="text-muted-foreground">Finding the ledger entry…</p>
        : !p ? <p className="text-muted-foreground">No ledger entry of this amount is proposed for this line (the dates are more than three days apart and no reference agrees).</p>
        : (
          <>
            <dl className="grid grid-cols-[auto_1fr] gap-x-3">
              <dt className="font-medium">Statement</dt><dd>{lineText(item)}</dd>
              <dt className="font-medium">Ledger</dt><dd>{p.entry ? `${irishDate(p.entry.transaction_date)} · ${p.entry.description || 'Untitled transaction'} · ${signedMoney(p.entry)}` : 'An entry you cannot see'}</dd>
            </dl>
            <p className="text-muted-foreground">Proposed with {p.suggestion.confidence}% confidence. Match ties this statement line alone to this ledger entry.</p>
            <Button size="sm" disabled={busy} onClick={() => void match(p.suggestion)}>{busy ? 'Matching…' : 'Match'}</Button>
          </>
        )}
    </div>
  )
}

/** The net of the outstanding lodgements (added) and unpresented cheques (taken off), as the report adds them. */
function outstandingNet(items: OutstandingItem[]): number {
  return items.filter((i) => i.kind === 'not_on_statement').reduce((n, i) => n + (i.direction === 'debit' ? -i.amount_cents : i.amount_cents), 0)
}

export function ReconciliationPanel({ title = 'Start reconciliation' }: { title?: string }) {
  const accounts = useBankAccounts().data ?? []
  const queryClient = useQueryClient()
  const list = useQuery({ queryKey: reconciliationsKey, queryFn: caApi.listReconciliations })
  // A history that could not be read must not pass for an empty one.
  useReadFailureToast(list, 'Failed to load reconciliations', 'reason')
  const [accountId, setAccountId] = useState('')
  const [start, setStart] = useState('')
  const [end, setEnd] = useState('')
  const [busy, setBusy] = useState(false)
  const [completing, setCompleting] = useState<Reconciliation | null>(null)
  const [closing, setClosing] = useState(false)
  const [matching, setMatching] = useState<string | null>(null)
  const account = chosenAccountId(accounts, accountId)
  const nameOf = (id: string) => accounts.find((a) => a.id === id)?.name ?? 'Bank account'
  const refresh = () => Promise.all([
    queryClient.invalidateQueries({ queryKey: reconciliationsKey }),
    queryClient.invalidateQueries({ queryKey: ['client-account-stats'] }),
  ])

  async function begin() {
    if (!account || !start || !end) return void toast.error('Select account and period dates')
    setBusy(true)
    try {
      const r = await caApi.startReconciliation(account, start, end)
      // A period keeps one draft: starting it again brings that draft up to date.
      toast.success((list.data ?? []).some((x) => x.id === r.id) ? 'Reconciliation brought up to date' : 'Reconciliation started')
      await refresh()
    } catch (err) {
      fail(err, 'Failed to start reconciliation')
    } finally {
      setBusy(false)
    }
  }

  // After a match the reconciliation is worked out again for the same
  // account and period, so its figures and lists show the match.
  async function rerun(r: Reconciliation) {
    setMatching(null)
    try {
      await caApi.startReconciliation(r.bank_account_id, r.period_start, r.period_end)
      await refresh()
    } catch (err) {
      fail(err, 'Failed to start reconciliation')
    }
  }

  async function complete() {
    if (!completing) return
    setClosing(true)
    try {
      await caApi.completeReconciliation(completing.id)
      toast.success('Reconciliation marked complete')
      setCompleting(null)
      await refresh()
    } catch (err) {
      fail(err, 'Failed to complete reconciliation')
    } finally {
      setClosing(false)
    }
  }

  return (
    <Card data-testid="ca-reconciliation">
      <CardHeader><CardTitle className="text-base">{title}</CardTitle><CardDescription>The ledger against the bank statement at the period's end.</CardDescription></CardHeader>
      <CardContent className="space-y-3">
        <div className="grid gap-3 sm:grid-cols-4">
          <AccountSelect id="ca-rec-account" value={account} onChange={setAccountId} accounts={accounts} />
          <Field id="ca-rec-start" label="Period start"><DateInput id="ca-rec-start" value={start} onChange={(e) => setStart(e.target.value)} /></Field>
          <Field id="ca-rec-end" label="Period end"><DateInput id="ca-rec-end" value={end} onChange={(e) => setEnd(e.target.value)} /></Field>
          <div className="flex items-end"><Button onClick={begin} disabled={busy}>{busy ? 'Starting…' : 'Start reconciliation'}</Button></div>
        </div>
        <h3 className="font-medium">Reconciliation history</h3>
        {!list.data?.length ? (list.isSuccess && <p className="text-sm text-muted-foreground">No reconciliations yet.</p>) : (
          <ul className="space-y-2">
            {(list.data ?? []).map((r) => {
              let items: OutstandingItem[] = []
              try { items = JSON.parse(r.outstanding_items_json) as OutstandingItem[] } catch { items = [] }
              const balanced = r.difference_cents === 0
              const done = r.status === 'completed'
              const outstanding = items.filter((i) => i.kind === 'not_on_statement')
              return (
                <li key={r.id} className="rounded-md border p-2 text-sm" data-testid="ca-reconciliation-row">
                  <p className="flex flex-wrap items-center gap-1">
                    <strong>{nameOf(r.bank_account_id)}</strong>
                    <Badge variant={done ? 'secondary' : 'outline'}>{done ? 'Completed' : 'Draft'}</Badge>
                    · {irishDate(r.period_start)} — {irishDate(r.period_end)} · <span className={balanced ? 'text-green-800' : 'text-red-800'}>{balanced ? 'Balanced' : 'Difference'}</span>
                  </p>
                  {r.overdrawn && <p className="font-medium text-red-800" data-testid="ca-rec-overdrawn" role="alert">Overdrawn: the Solicitors Accounts Regulations 2023 allow no debit balance on a client bank account.</p>}
                  <dl className="mt-1 grid grid-cols-[auto_auto] justify-start gap-x-4" data-testid="ca-rec-figures">
                    <dt>Balance per bank statement</dt><dd className={r.statement_balance_cents < 0 ? 'text-red-800' : ''}>{money(r.statement_balance_cents)}</dd>
                    <dt>Outstanding lodgements and unpresented cheques</dt><dd>{outstanding.length === 0 ? 'None' : money(outstandingNet(outstanding))}</dd>
                    {outstanding.map((i) => (
                      <Fragment key={i.id}>
                        <dt className="pl-4 text-muted-foreground">{i.direction === 'debit' ? 'Less unpresented cheque' : 'Add outstanding lodgement'}: {irishDate(i.date)} · {i.description || 'No description'}</dt>
                        <dd className="text-muted-foreground">{signedMoney(i)}</dd>
                      </Fragment>
                    ))}
                    <dt>Adjusted bank balance</dt><dd>{money(r.adjusted_balance_cents)}</dd>
                    <dt>Balance per client ledger</dt><dd className={r.ledger_balance_cents < 0 ? 'text-red-800' : ''}>{money(r.ledger_balance_cents)}</dd>
                    <dt>Difference</dt><dd className={balanced ? 'text-muted-foreground' : 'text-red-800'} data-testid="ca-rec-difference">{money(r.difference_cents)}</dd>
                  </dl>
                  {done && <p className="text-muted-foreground">Marked complete {irishDateTime(r.completed_at)}</p>}
                  {!done && balanced && (
                    <Button className="mt-1" size="sm" variant="outline" aria-label={`Mark complete: ${nameOf(r.bank_account_id)}, ${irishDate(r.period_start)} — ${irishDate(r.period_end)}`} onClick={() => setCompleting(r)}>Mark complete</Button>
                  )}
                  {items.some((i) => i.kind === 'not_matched') && (
                    <div className="mt-1" data-testid="ca-rec-not-matched">
                      <p className="font-medium">On the statement and in the ledger, not yet matched</p>
                      <ul className="space-y-1">
                        {items.filter((i) => i.kind === 'not_matched').map((i) => (
                          <li key={i.id}>
                            <span className="flex flex-wrap items-center gap-2">
                              {irishDate(i.date)} · {i.description || 'No description'} · {signedMoney(i)}
                              {!done && i.import_id && (
                                <Button size="sm" variant="outline" aria-expanded={matching === `${r.id}:${i.id}`} aria-label={`Match to the ledger: ${i.description || 'No description'}, ${signedMoney(i)}`}
                                  onClick={() => setMatching(matching === `${r.id}:${i.id}` ? null : `${r.id}:${i.id}`)}>Match to the ledger</Button>
                              )}
                            </span>
                            {matching === `${r.id}:${i.id}` && <MatchByHand item={i} onMatched={() => rerun(r)} />}
                          </li>
                        ))}
                      </ul>
                    </div>
                  )}
                  {items.some((i) => i.kind === 'not_in_ledger') && (
                    <ul className="mt-1 list-disc pl-5 text-muted-foreground" aria-label="On the statement, not in the ledger">
                      {items.filter((i) => i.kind === 'not_in_ledger').map((i) => <li key={i.id}>{irishDate(i.date)} · On the statement, not in the ledger · {i.description || 'No description'} · {signedMoney(i)}</li>)}
                    </ul>
                  )}
                </li>
              )
            })}
          </ul>
        )}
        <ConfirmDialog open={!!completing} onOpenChange={(v) => { if (!v) setCompleting(null) }} title="Mark reconciliation complete?"
          description={completing ? `${nameOf(completing.bank_account_id)}, ${irishDate(completing.period_start)} — ${irishDate(completing.period_end)}: the adjusted bank balance and the client ledger agree at ${money(completing.ledger_balance_cents)}. The printed report still needs the compliance partner's written approval.` : ''}
          confirmLabel="Mark complete" loading={closing} onConfirm={() => void complete()} />
      </CardContent>
    </Card>
  )
}
