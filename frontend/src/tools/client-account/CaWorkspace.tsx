// A matter's client account: its ledger and figures, what the other tools
// expect to pass through it, entering receipts and payments (a payment that
// would overdraw the matter is saved only once the user has seen the
// resulting balance and confirmed), statements, the reconciliation, the
// preview and the documents.
import { blankAsNull, shownOrDash } from '../../lib/blankAsNull'
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { ConfirmDialog, LegalDisclaimer, PageSkeleton } from '../../components/common'
import { useAuditLog } from '../../components/tool/documents'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { useExportRunner, usePreviewLoader } from '../../components/tool/toolActions'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { codeLabel } from '../../lib/codeLabel'
import { dateTimeIE } from '../../lib/dates'
import { errorText } from '../../lib/errorText'
import { useMatter } from '../../lib/matterQueries'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useAutosave, type SaveStatus } from '../../lib/useAutosave'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { useShowcaseStatus } from '../../lib/useShowcase'
import { useSession } from '../../providers/ProfileProvider'
import { caApi, type CaExportType, type CaMatterDetail, type CaPreview, type Transaction } from './api'
import { LedgerList } from './LedgerList'
import { StatementImportPanel, ReconciliationPanel, detailKey, useBankAccounts, useSampleEntries } from './panels'
import {
  TOOL_ID, balanceAfter, categoryOptions, defaultCaDisclaimer, flagStatusLabel, centsFromText, defaultAccountId, directionOfType, directionOptions, irishDate,
  irishDateTime, isDemonstrationMatter, labelOf, lightLabels, lightOf, money, newTransaction, openFlags, severityLabels,
  sourceToolLabel, statusOptions, syncedText, typeOptions, withRunningBalance, workspaceTabs,
} from './model'

const sections = workspaceTabs.map((t) => t.id)

const exportTypes: { id: CaExportType; label: string; ext: string }[] = [
  { id: 'ledger_pdf', label: 'Client Ledger (PDF)', ext: 'pdf' },
  { id: 'ledger_docx', label: 'Client Ledger (Word)', ext: 'docx' },
  { id: 'reconciliation_report_pdf', label: 'Reconciliation Report (PDF)', ext: 'pdf' },
  { id: 'voucher_pdf', label: 'Voucher (PDF)', ext: 'pdf' },
  { id: 'trust_summary_pdf', label: 'Trust Summary (PDF)', ext: 'pdf' },
  { id: 'law_society_report_pdf', label: 'Law Society Client Account Report (PDF)', ext: 'pdf' },
  { id: 'law_society_report_xlsx', label: 'Law Society Client Account Report (Excel)', ext: 'xlsx' },
  { id: 'ledger_xlsx', label: 'Ledger Spreadsheet (Excel)', ext: 'xlsx' },
]

export default function CaWorkspace({ matterId }: WorkspaceProps) {
  const queryClient = useQueryClient()
  // Opening the account records what the other tools newly expect (a fee
  // estimate changed in the case hub a moment ago), so each open reads it
  // afresh rather than showing the copy from the last visit.
  const detail = useQuery({ queryKey: detailKey(matterId), queryFn: () => caApi.getDetail(matterId), refetchOnMount: 'always' })
  const tab = useToolSection(matterId, sections)
  // Mode and notes are saved as they are typed; the stored copy is read back.
  const doc = useAutosave<CaMatterDetail>(async (d) => {
    await caApi.saveDetail({ ...d, meta: { ...d.meta, notes: blankAsNull(d.meta.notes) } })
    const fresh = await caApi.getDetail(d.matter_id)
    queryClient.setQueryData(detailKey(d.matter_id), fresh)
    return fresh
  }, { source: detail.data, delayMs: 600 })
  const d = doc.value ?? detail.data
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} saveStatus={doc.status} testId="ca-workspace" activeTab={tab}>
      {detail.isLoading ? <PageSkeleton />
        : detail.error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{errorText(detail.error, 'Failed to load matter')}</p>
        : !d ? <p className="text-sm text-muted-foreground">Client account matter not found.</p>
        : tab === 'transactions' ? <TransactionsTab detail={d} />
        : tab === 'ledger' ? <LedgerTab detail={d} />
        : tab === 'bank-import' ? <Section title="Bank import" text="Import CSV or PDF bank statements for matching and reconciliation."><StatementImportPanel onImported={() => void detail.refetch()} /></Section>
        : tab === 'reconciliation' ? <Section title="Reconciliation" text="Reconcile bank statement balances against the client account ledger."><ReconciliationPanel /></Section>
        : tab === 'compliance' ? <Section title="Compliance" text="Automated checks against Solicitors Accounts Regulations requirements."><FlagsCard detail={d} all /></Section>
        : tab === 'export' ? <ExportTab matterId={matterId} />
        : tab === 'history' ? <HistoryTab matterId={matterId} />
        : <OverviewTab detail={d} status={doc.status} onEdit={doc.edit} />}
    </ToolWorkspaceFrame>
  )
}

function Section({ title, text, children }: { title: string; text: string; children: ReactNode }) {
  return (
    <div className="space-y-4">
      <div><h2 className="text-lg font-semibold">{title}</h2><p className="text-sm text-muted-foreground">{text}</p></div>
      {children}
    </div>
  )
}

const lightDots = { green: 'bg-emerald-600', amber: 'bg-amber-500', red: 'bg-red-600' } as const
const severityDots = { info: 'bg-blue-600', amber: 'bg-amber-500', red: 'bg-red-600' } as const

type Edit = (change: (d: CaMatterDetail) => CaMatterDetail) => void

function OverviewTab({ detail, status, onEdit }: { detail: CaMatterDetail; status: SaveStatus; onEdit: Edit }) {
  const matter = useMatter(detail.matter_id)
  const showcase = useShowcaseStatus()
  const { asking, setAsking, loading, load } = useSampleEntries()
  const loadSample = () => load(detail.matter_id)
  const title = matter.data?.title || 'Client Account'
  const isDemo = isDemonstrationMatter(showcase.data, detail.matter_id)
  const light = lightOf(detail)
  const open = openFlags(detail.compliance_flags)
  const recent = [...detail.transactions].sort((a, b) => b.transaction_date.localeCompare(a.transaction_date)).slice(0, 5)
  const tabPath = (t: string) => `/matters/${detail.matter_id}/${t}?tool=${TOOL_ID}`

  return (
    <div className="space-y-4" data-testid="ca-overview">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{title}</h2>
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(matter.data?.reference)}</p>
        </div>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={tabPath('transactions')}>View transactions</Link>
          <Link className={outlineLinkClass} to={tabPath('ledger')}>Ledger</Link>
        </div>
      </div>
      <LegalDisclaimer text={defaultCaDisclaimer} />
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <Card><CardHeader><CardDescription>Client balance</CardDescription><CardTitle className={detail.balance_cents < 0 ? 'text-red-800' : ''} data-testid="ca-balance">{money(detail.balance_cents)}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Status</CardDescription><CardTitle className="flex items-center gap-2" data-testid="ca-light"><span aria-hidden="true" className={`inline-block size-3 rounded-full ${lightDots[light]}`} />{lightLabels[light]}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Transactions</CardDescription><CardTitle>{detail.transactions.length}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Open flags</CardDescription><CardTitle className={open.length > 0 ? 'text-red-800' : ''}>{open.length}</CardTitle></CardHeader></Card>
      </div>
      {open.length > 0 && <FlagsCard detail={detail} />}
      <SuggestionsCard matterId={detail.matter_id} transactions={detail.transactions} />
      {recent.length > 0 && (
        <Card>
          <CardHeader><CardTitle className="text-base">Recent transactions</CardTitle></CardHeader>
          <CardContent>
            <ul className="divide-y text-sm">
              {recent.map((t) => (
                <li key={t.id} className="flex justify-between gap-2 py-1">
                  <span>{irishDate(t.transaction_date)} · {t.description || 'Untitled transaction'}{t.source_type === 'suggested' ? ' · Suggested' : ''}</span>
                  <span className="font-medium">{t.direction === 'debit' ? '−' : '+'}{money(t.amount_cents)}</span>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}
      <MatterSettingsCard detail={detail} status={status} onEdit={onEdit} />
      <div className="flex gap-4 text-sm">
        <Link className="underline" to={tabPath('compliance')}>Compliance →</Link>
        <Link className="underline" to={tabPath('export')}>Export →</Link>
      </div>
      <div className="space-y-2">
        {!asking ? (
          <Button variant="outline" disabled={loading} onClick={() => (isDemo ? void loadSample() : setAsking(true))}>{loading ? 'Loading…' : 'Load sample data'}</Button>
        ) : (
          <div role="alertdialog" aria-labelledby="ca-sample-q" className="space-y-2 rounded-md border p-3">
            <p id="ca-sample-q" className="text-sm">Add three sample ledger entries to “{matter.data?.title ?? 'this matter'}”? They are recorded as real entries on this matter.</p>
            <div className="flex gap-2">
              <Button onClick={() => void loadSample()} disabled={loading}>Add sample entries</Button>
              <Button variant="outline" onClick={() => setAsking(false)}>Cancel</Button>
            </div>
          </div>
        )}
      </div>
    </div>
  )
}

// What the matter's other tools say will pass through client account, to be
// taken into the ledger once a person has looked at each.
// An entry is offered while the ledger holds it as a suggestion: one
// accepted already, or removed by the user, is in the books or stays out,
// and accepting it again would change nothing.
type HeldSuggestion = Pick<Transaction, 'source_key' | 'source_type' | 'description' | 'amount_cents' | 'direction' | 'transaction_date'>

export function SuggestionsCard({ matterId, transactions }: { matterId: string; transactions: HeldSuggestion[] }) {
  const queryClient = useQueryClient()
  const key = ['client-account-suggestions', matterId]
  // The other tools' figures change on their own screens: read them afresh each time.
  const suggestions = useQuery({ queryKey: key, queryFn: () => caApi.suggestForMatter(matterId), refetchOnMount: 'always' })
  // Expected entries that could not be read, or are still being read, are not "none".
  useReadFailureToast(suggestions, 'Failed to load suggestions', 'reason')
  const [chosen, setChosen] = useState<string[]>([])
  const [busy, setBusy] = useState<'accept' | 'sync' | null>(null)
  // Accepting books the row the ledger holds, which a later change in the
  // other tool never reaches: its figures are the ones shown.
  const held = new Map(transactions.filter((t) => t.source_type === 'suggested' && t.source_key).map((t) => [t.source_key as string, t]))
  const list = (suggestions.data ?? []).flatMap((s) => { const t = held.get(s.source_key); return t ? [{ ...s, title: t.description, amount_cents: t.amount_cents, direction: t.direction, transaction_date: t.transaction_date }] : [] })
  const reload = () => Promise.all([
    queryClient.invalidateQueries({ queryKey: detailKey(matterId) }),
    queryClient.invalidateQueries({ queryKey: key }),
  ])

  async function accept() {
    if (chosen.length === 0) return void toast.error('Select at least one suggestion')
    setBusy('accept')
    try {
      await caApi.acceptSuggestions(matterId, chosen)
      toast.success('Suggestions accepted')
      setChosen([])
      await reload()
    } catch (err) {
      toast.error(errorText(err, 'Failed to accept suggestions'))
    } finally {
      setBusy(null)
    }
  }
  async function sync() {
    setBusy('sync')
    try {
      const r = await caApi.syncMatter(matterId)
      toast.success(syncedText(r.suggested, r.sources))
      await reload()
    } catch (err) {
      toast.error(errorText(err, 'Sync failed'))
    } finally {
      setBusy(null)
    }
  }

  return (
    <Card data-testid="ca-suggestions">
      <CardHeader className="flex flex-row items-center justify-between gap-2">
        <CardTitle className="text-base">Suggested transactions</CardTitle>
        {list.length > 0 && <Badge variant="secondary">{list.length}</Badge>}
      </CardHeader>
      <CardContent className="space-y-3">
        {list.length === 0 ? (suggestions.isSuccess &&
          <>
            <p className="text-sm text-muted-foreground">No pending suggestions. Sync from attached tools to pull receipts and payments.</p>
            <Button variant="outline" disabled={busy !== null} onClick={() => void sync()}>{busy === 'sync' ? 'Syncing…' : 'Sync from tools'}</Button>
          </>
        ) : (
          <>
            <ul className="divide-y rounded-md border">
              {list.map((s) => {
                const id = `ca-sug-${s.source_key.replace(/[^A-Za-z0-9_-]/g, '_')}`
                return (
                  <li key={s.source_key} className="flex items-start gap-3 p-2 text-sm" data-testid="ca-suggestion">
                    <input id={id} type="checkbox" className="mt-1" checked={chosen.includes(s.source_key)}
                      onChange={(e) => { const on = e.target.checked; setChosen((c) => (on ? [...c, s.source_key] : c.filter((k) => k !== s.source_key))) }} />
                    <label htmlFor={id} className="flex-1">
                      <span className="flex flex-wrap items-center gap-1"><strong>{s.title}</strong><Badge variant="outline">{sourceToolLabel(s.source_tool)}</Badge></span>
                      <span className="block text-muted-foreground">{s.description} · {s.reason}</span>
                      <span className="block">{s.direction === 'debit' ? '−' : '+'}{money(s.amount_cents)}{s.transaction_date ? ` · ${irishDate(s.transaction_date)}` : ''}</span>
                    </label>
                  </li>
                )
              })}
            </ul>
            <div className="flex gap-2">
              <Button disabled={chosen.length === 0 || busy !== null} onClick={() => void accept()}>{busy === 'accept' ? 'Accepting…' : 'Accept selected'}</Button>
              <Button variant="outline" disabled={busy !== null} onClick={() => void sync()}>{busy === 'sync' ? 'Syncing…' : 'Re-sync'}</Button>
            </div>
          </>
        )}
      </CardContent>
    </Card>
  )
}

// The matter's mode and notes, saved as they are typed.
function MatterSettingsCard({ detail, status, onEdit }: { detail: CaMatterDetail; status: SaveStatus; onEdit: Edit }) {
  // Notes of only white space are stored as none: the copy read back after
  // such a save is no reason to empty the box, so what was typed stays while
  // it means what the document holds; other notes (another window's) replace it.
  const [typed, setTyped] = useState<string | null>(null)
  const notes = typed !== null && blankAsNull(typed) === blankAsNull(detail.meta.notes) ? typed : detail.meta.notes ?? ''
  return (
    <Card data-testid="ca-matter-settings">
      <CardHeader><CardTitle className="text-base">Matter settings</CardTitle><CardDescription>{status === 'saving' ? 'Saving…' : status === 'pending' ? 'Unsaved changes' : status === 'error' ? 'Not saved' : 'Saved'}</CardDescription></CardHeader>
      <CardContent className="grid gap-3 sm:grid-cols-2">
        <Field id="ca-meta-mode" label="Mode">
          <Select id="ca-meta-mode" value={detail.meta.mode} onChange={(e) => { const mode = e.target.value as CaMatterDetail['meta']['mode']; onEdit((v) => ({ ...v, meta: { ...v.meta, mode } })) }}>
            <option value="quick">Quick</option><option value="full">Full</option>
          </Select>
        </Field>
        <Field id="ca-meta-notes" label="Notes">
          <Textarea id="ca-meta-notes" rows={3} value={notes} onChange={(e) => { const text = e.target.value; setTyped(text); onEdit((v) => ({ ...v, meta: { ...v.meta, notes: text } })) }} />
        </Field>
      </CardContent>
    </Card>
  )
}

// The overview lists the open flags; the Compliance tab lists every flag,
// one resolved or dismissed saying so beside its severity.
export function FlagsCard({ detail, all = false }: { detail: CaMatterDetail; all?: boolean }) {
  const open = openFlags(detail.compliance_flags)
  const shown = all ? detail.compliance_flags : open
  const anyRed = open.some((f) => f.severity === 'red')
  return (
    <Card data-testid="ca-flags">
      <CardHeader className="flex flex-row items-center justify-between gap-2">
        <CardTitle className="text-base">{all ? 'All compliance flags' : 'Compliance flags'}</CardTitle>
        <Badge variant={anyRed ? 'destructive' : 'outline'}>{open.length} open</Badge>
      </CardHeader>
      <CardContent>
        {open.length === 0 && <p className="text-sm text-muted-foreground">No open compliance flags.</p>}
        {shown.length > 0 && (
          <ul className="space-y-3 text-sm">
            {shown.map((f) => (
              <li key={f.id} className="flex gap-2">
                <span aria-hidden="true" className={`mt-1.5 inline-block size-2.5 shrink-0 rounded-full ${severityDots[f.severity]}`} />
                <span>
                  <strong>{f.title}</strong> · {severityLabels[f.severity]}{open.includes(f) ? '' : ` · ${flagStatusLabel(f.status)}`} · {codeLabel(f.flag_type)}
                  <span className="block">{f.description}</span>
                  {f.suggested_action && <span className="block text-muted-foreground">Suggested action: {f.suggested_action}</span>}
                  <span className="block text-xs text-muted-foreground">Detected {irishDateTime(f.detected_at)}</span>
                </span>
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}

function TransactionsTab({ detail }: { detail: CaMatterDetail }) {
  const accounts = useBankAccounts().data ?? []
  const session = useSession()
  const queryClient = useQueryClient()
  const [editing, setEditing] = useState<Transaction | null>(null)
  const [amount, setAmount] = useState('')
  const [confirming, setConfirming] = useState<number | null>(null)
  const [saving, setSaving] = useState(false)
  const [removing, setRemoving] = useState(false)
  const [deleting, setDeleting] = useState(false)
  // Counts the forms opened: a save or a removal that answers after the user
  // has opened another entry (a slow answer, a quick user) closes only the
  // form it was made from, never the one now being typed into.
  const opened = useRef(0)
  // A new entry carries its id from the start, so whether it is stored yet is kept apart.
  const [stored, setStored] = useState(false)

  function open(t: Transaction, isNew = false) {
    opened.current += 1
    setEditing(t)
    setStored(!isNew)
    setAmount(t.amount_cents ? (t.amount_cents / 100).toFixed(2) : '')
    setConfirming(null)
  }

  async function save(confirmed: boolean) {
    if (!editing) return
    const cents = centsFromText(amount)
    if (cents === null) return void toast.error('Invalid amount')
    const tx = { ...editing, reference: blankAsNull(editing.reference), payee_payer: blankAsNull(editing.payee_payer), notes: blankAsNull(editing.notes), direction: directionOfType(editing.transaction_type) ?? editing.direction, amount_cents: cents, net_amount_cents: cents - editing.vat_amount_cents, bank_account_id: editing.bank_account_id || defaultAccountId(accounts, detail.meta.default_bank_account_id) }
    if (!tx.bank_account_id) return void toast.error('Select a bank account')
    const after = balanceAfter(detail.transactions, tx)
    if (after < 0 && tx.direction === 'debit' && !confirmed) return void setConfirming(after)
    setSaving(true)
    const form = opened.current
    try {
      const actor = session?.profileId ?? null
      if (stored) await caApi.updateTransaction(tx, actor)
      else await caApi.createTransaction(tx, actor)
      await queryClient.invalidateQueries({ queryKey: detailKey(detail.matter_id) })
      toast.success('Transaction saved')
      if (opened.current === form) {
        setEditing(null)
        setConfirming(null)
      }
    } catch (err) {
      toast.error(errorText(err, 'Failed to save transaction'))
    } finally {
      setSaving(false)
    }
  }

  async function remove() {
    if (!editing || !stored) return
    setDeleting(true)
    const form = opened.current
    try {
      await caApi.deleteTransaction(editing.id, session?.profileId ?? null)
      await queryClient.invalidateQueries({ queryKey: detailKey(detail.matter_id) })
      toast.success('Transaction deleted')
      setRemoving(false)
      if (opened.current === form) setEditing(null)
    } catch (err) {
      toast.error(errorText(err, 'Failed to delete transaction'))
    } finally {
      setDeleting(false)
    }
  }

  const set = (patch: Partial<Transaction>) => { setEditing({ ...editing!, ...patch }); setConfirming(null) }
  const fixedDirection = editing ? directionOfType(editing.transaction_type) : null

  return (
    <div className="space-y-4" data-testid="ca-transactions">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div><h2 className="text-lg font-semibold">Transactions</h2><p className="text-sm text-muted-foreground">Record receipts, payments and transfers for this matter.</p></div>
        <Button onClick={() => open(newTransaction(detail.matter_id, defaultAccountId(accounts, detail.meta.default_bank_account_id)), true)}>New transaction</Button>
      </div>
      <LedgerList rows={detail.transactions.map((transaction) => ({ transaction }))} empty="No transactions recorded yet." onSelect={(t) => open(t)} selectedId={editing && stored ? editing.id : null} />
      {editing && (
        <Card data-testid="ca-transaction-editor">
          <CardHeader><CardTitle className="text-base">{stored ? 'Edit transaction' : 'New transaction'}</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <div className="grid gap-3 sm:grid-cols-2">
              <Field id="ca-tx-date" label="Date"><DateInput id="ca-tx-date" value={editing.transaction_date} onChange={(e) => set({ transaction_date: e.target.value })} /></Field>
              <Field id="ca-tx-amount" label="Amount (€)"><Input id="ca-tx-amount" inputMode="decimal" value={amount} onChange={(e) => { setAmount(e.target.value); setConfirming(null) }} /></Field>
              <Field id="ca-tx-type" label="Type"><Select id="ca-tx-type" value={editing.transaction_type} onChange={(e) => { const type = e.target.value as Transaction['transaction_type']; set({ transaction_type: type, direction: directionOfType(type) ?? editing.direction }) }}>{typeOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              {/* The type decides the direction; only an adjustment is chosen by hand. */}
              <Field id="ca-tx-direction" label="Direction"><Select id="ca-tx-direction" aria-describedby="ca-tx-direction-note" disabled={fixedDirection !== null} value={fixedDirection ?? editing.direction} onChange={(e) => set({ direction: e.target.value as Transaction['direction'] })}>{directionOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select>
                <p id="ca-tx-direction-note" className="text-xs text-muted-foreground" data-testid="ca-tx-direction-note">{fixedDirection ? `${labelOf(typeOptions, editing.transaction_type)}: money ${fixedDirection === 'debit' ? 'out of' : 'into'} the client account` : 'An adjustment: choose which way the money moves'}</p>
              </Field>
              <Field id="ca-tx-category" label="Category"><Select id="ca-tx-category" value={editing.category} onChange={(e) => set({ category: e.target.value as Transaction['category'] })}>{categoryOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-status" label="Status"><Select id="ca-tx-status" value={editing.status} onChange={(e) => set({ status: e.target.value as Transaction['status'] })}>{statusOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-account" label="Bank account"><Select id="ca-tx-account" value={editing.bank_account_id} onChange={(e) => set({ bank_account_id: e.target.value })}><option value="">Select account</option>{accounts.map((a) => <option key={a.id} value={a.id}>{a.name}</option>)}</Select></Field>
              <Field id="ca-tx-description" label="Description"><Input id="ca-tx-description" placeholder="e.g. Client lodgement on exchange" value={editing.description} onChange={(e) => set({ description: e.target.value })} /></Field>
              <Field id="ca-tx-reference" label="Reference"><Input id="ca-tx-reference" value={editing.reference ?? ''} onChange={(e) => set({ reference: e.target.value })} /></Field>
              <Field id="ca-tx-payee" label="Payee / payer"><Input id="ca-tx-payee" value={editing.payee_payer ?? ''} onChange={(e) => set({ payee_payer: e.target.value })} /></Field>
            </div>
            <Field id="ca-tx-notes" label="Notes"><Textarea id="ca-tx-notes" rows={2} value={editing.notes ?? ''} onChange={(e) => set({ notes: e.target.value })} /></Field>
            {confirming !== null ? (
              <div role="alertdialog" aria-labelledby="ca-breach-title" className="space-y-2 rounded-md border border-red-700 p-3" data-testid="ca-breach">
                <p id="ca-breach-title" className="font-medium text-red-800">This payment overdraws the matter's client ledger</p>
                <p className="text-sm">Resulting balance: {money(confirming)}. Paying out more client money than the matter holds breaches the Solicitors Accounts Regulations 2023; record it only if the payment has been made and the breach will be reported and remedied.</p>
                <div className="flex gap-2">
                  <Button onClick={() => void save(true)} disabled={saving}>Confirm payment</Button>
                  <Button variant="outline" onClick={() => setConfirming(null)}>Go back</Button>
                </div>
              </div>
            ) : (
              <div className="flex gap-2">
                <Button onClick={() => void save(false)} disabled={saving}>{saving ? 'Saving…' : 'Save transaction'}</Button>
                <Button variant="outline" onClick={() => setEditing(null)}>Cancel</Button>
                {stored && <Button variant="destructive" className="ml-auto" disabled={saving || deleting} onClick={() => setRemoving(true)}>Delete</Button>}
              </div>
            )}
            <ConfirmDialog open={removing} onOpenChange={setRemoving} title="Delete transaction?"
              description={`“${editing.description || 'Untitled transaction'}” of ${money(editing.amount_cents)} on ${irishDate(editing.transaction_date)} leaves this matter's ledger and its balance. The audit trail keeps a record of the removal.`}
              confirmLabel="Delete" destructive loading={deleting} onConfirm={() => void remove()} />
          </CardContent>
        </Card>
      )}
    </div>
  )
}

function LedgerTab({ detail }: { detail: CaMatterDetail }) {
  return (
    <div className="space-y-3" data-testid="ca-ledger">
      <div><h2 className="text-lg font-semibold">Matter ledger</h2><p className="text-sm text-muted-foreground">Running balance for all transactions on this matter.</p></div>
      <Card className="max-w-xs"><CardHeader><CardDescription>Closing balance</CardDescription><CardTitle className={detail.balance_cents < 0 ? 'text-red-800' : ''}>{money(detail.balance_cents)}</CardTitle></CardHeader></Card>
      <LedgerList rows={withRunningBalance(detail.transactions)} empty="No transactions recorded yet." />
    </div>
  )
}

// The preview page comes from the back end and is shown in a frame with every
// permission withheld, so nothing in it can run or reach the app.
function PreviewCard({ matterId }: { matterId: string }) {
  const fetch = useCallback(() => caApi.getPreviewHtml(matterId), [matterId])
  const { preview, loading, refresh } = usePreviewLoader<CaPreview>(fetch, 'Failed to load preview')
  return (
    <Card data-testid="ca-preview">
      <CardHeader className="flex flex-row items-start justify-between gap-2">
        <div><CardTitle className="text-base">Ledger preview</CardTitle><CardDescription>The matter's ledger as the documents print it.</CardDescription></div>
        <Button variant="outline" size="sm" disabled={loading} onClick={refresh}>Refresh</Button>
      </CardHeader>
      <CardContent>
        {preview ? <iframe title="Client ledger preview" sandbox="" srcDoc={preview.html} className="h-[50vh] w-full rounded-md border bg-white" />
          : <p className="text-sm text-muted-foreground">{loading ? 'Loading preview…' : 'No preview available'}</p>}
      </CardContent>
    </Card>
  )
}

function ExportTab({ matterId }: { matterId: string }) {
  const session = useSession()
  const matter = useMatter(matterId)
  // Written into the matter's export folder; a plain browser downloads it too.
  const { busy, run } = useExportRunner()
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  // The reconciliation report is on the account the user reconciled: with
  // more than one the user chooses it (the package holds the report too);
  // with one, the back end takes that one.
  const accounts = useBankAccounts().data ?? []
  const [chosen, setChosen] = useState('')
  const choosing = accounts.length > 1
  const account = choosing && accounts.some((a) => a.id === chosen) ? chosen : null
  const waiting = choosing && !account
  const heldBack = (id: CaExportType | 'zip') => waiting && (id === 'zip' || id.startsWith('reconciliation_report'))
  return (
    <ExportPageLayout>
      <PreviewCard matterId={matterId} />
      <Card data-testid="ca-export">
        <CardHeader><CardTitle className="text-base">Matter exports — {matter.data?.title || blankAsNull(matter.data?.reference) || 'this matter'}</CardTitle></CardHeader>
        <CardContent>
          {choosing && (
            <div className="space-y-1 pb-2" data-testid="ca-report-account">
              <Field id="ca-report-account" label="Bank account reconciled">
                <Select id="ca-report-account" value={account ?? ''} onChange={(e) => setChosen(e.target.value)}>
                  <option value="">Choose a bank account…</option>
                  {accounts.map((a) => <option key={a.id} value={a.id}>{a.name}</option>)}
                </Select>
              </Field>
              {waiting && <p className="text-sm text-muted-foreground">Choose the bank account whose reconciliation the report and the package give.</p>}
            </div>
          )}
          <ul className="divide-y">
            {exportTypes.map((t) => (
              <li key={t.id} className="flex items-center justify-between gap-2 py-2 text-sm">
                <span className="flex items-center gap-2">{t.label}<Badge variant="outline">{t.ext.toUpperCase()}</Badge></span>
                <Button size="sm" variant="outline" aria-label={`Export ${t.label}`} disabled={busy(t.id) || heldBack(t.id)} onClick={() => void run(t.id, () => caApi.exportDocument(matterId, t.id, viewer, account), 'Exported to ')}>{busy(t.id) ? 'Exporting…' : 'Export'}</Button>
              </li>
            ))}
          </ul>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Full package</CardTitle></CardHeader>
        <CardContent><Button disabled={busy('zip') || heldBack('zip')} onClick={() => void run('zip', () => caApi.exportZip(matterId, viewer, account), 'Exported package to ')}>{busy('zip') ? 'Exporting…' : 'Export ZIP package'}</Button></CardContent>
      </Card>
    </ExportPageLayout>
  )
}

const when = dateTimeIE

const actionLabels: Record<string, string> = { create: 'Entry recorded', update: 'Entry changed', delete: 'Entry removed', accept: 'Suggestion accepted', export: 'Exported' }

export function HistoryTab({ matterId }: { matterId: string }) {
  const queryClient = useQueryClient()
  const audit = useAuditLog(['client-account-audit', matterId], () => caApi.listAuditLog(matterId))
  const versions = useQuery({ queryKey: ['client-account-versions', matterId], queryFn: () => caApi.listVersions(matterId) })
  // A list that could not be read would otherwise pass for an empty one.
  useEffect(() => {
    if (audit.error) toast.error(errorText(audit.error, 'Failed to load audit trail'))
  }, [audit.error])
  useEffect(() => {
    if (versions.error) toast.error(errorText(versions.error, 'Failed to load versions'))
  }, [versions.error])
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)
  async function snapshot() {
    setSaving(true)
    try {
      await caApi.saveVersion(matterId, label.trim() || 'Snapshot')
      setLabel('')
      toast.success('Version saved')
      await queryClient.invalidateQueries({ queryKey: ['client-account-versions', matterId] })
    } catch (err) {
      toast.error(errorText(err, 'Failed to save version'))
    } finally {
      setSaving(false)
    }
  }
  const detailOf = (json: string | null) => {
    if (!json) return ''
    try {
      const d = JSON.parse(json) as { export_type?: string; file_path?: string }
      return d.file_path ? `${d.file_path.split(/[\\/]/).pop()}` : ''
    } catch {
      return ''
    }
  }
  return (
    <div className="space-y-4" data-testid="ca-history">
      <div><h2 className="text-lg font-semibold">History</h2><p className="text-sm text-muted-foreground">Audit trail and version snapshots for this matter ledger.</p></div>
      <Card>
        <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
        <CardContent>
          {/* A trail not answered yet is no empty trail either. */}
          {audit.error || audit.data === undefined ? null : audit.data.length === 0 ? <p className="text-sm text-muted-foreground">No audit entries yet.</p> : (
            <ul className="divide-y text-sm">
              {audit.data.map((a) => <li key={a.id} className="py-1">{actionLabels[a.action] ?? a.action.replace(/_/g, ' ')} · {when(a.created_at)}{detailOf(a.details_json) ? ` · ${detailOf(a.details_json)}` : ''}</li>)}
            </ul>
          )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Version history</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex flex-wrap items-end gap-2">
            <Field id="ca-ver-label" label="Version label (optional)"><Input id="ca-ver-label" value={label} onChange={(e) => setLabel(e.target.value)} /></Field>
            <Button onClick={() => void snapshot()} disabled={saving}>{saving ? 'Saving…' : 'Save snapshot'}</Button>
          </div>
          {/* Versions not answered yet are not "none saved" either. */}
          {versions.error ? <p role="alert" className="text-sm text-red-800">{errorText(versions.error, 'Failed to load versions')}</p>
            : versions.data === undefined ? null
            : versions.data.length === 0 ? <p className="text-sm text-muted-foreground">No saved versions yet.</p> : (
            <ul className="divide-y text-sm">{versions.data.map((v) => <li key={v.id} className="py-1">{v.label || 'Snapshot'} · {when(v.created_at)}</li>)}</ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
