// A matter's client account: its ledger and figures, entering receipts and
// payments (a payment that would overdraw the matter is saved only once the
// user has seen the resulting balance and confirmed), statements, the
// reconciliation and the documents.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { PageSkeleton } from '../../components/common'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import ToolWorkspaceFrame, { useToolSection } from '../../components/tool/ToolWorkspaceFrame'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { useMatterRecord } from '../../lib/matterQueries'
import { useAutosave } from '../../lib/useAutosave'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { useShowcaseStatus } from '../../lib/useShowcase'
import { useSession } from '../../providers/ProfileProvider'
import { caApi, type CaExportType, type CaMatterDetail, type Transaction } from './api'
import { BankImportPanel, ReconciliationPanel, useBankAccounts } from './panels'
import {
  TOOL_ID, balanceAfter, categoryOptions, centsFromText, defaultAccountId, directionOptions, irishDate, labelOf, money,
  newTransaction, statusOptions, typeOptions, workspaceTabs,
} from './model'

const sections = workspaceTabs.map((t) => t.id)
const detailKey = (matterId: string) => ['client-account', matterId]

const exportTypes: { id: CaExportType; label: string }[] = [
  { id: 'ledger_pdf', label: 'Client Ledger (PDF)' },
  { id: 'ledger_docx', label: 'Client Ledger (Word)' },
  { id: 'reconciliation_report_pdf', label: 'Reconciliation Report (PDF)' },
  { id: 'voucher_pdf', label: 'Voucher (PDF)' },
  { id: 'trust_summary_pdf', label: 'Trust Summary (PDF)' },
  { id: 'law_society_report_pdf', label: 'Law Society Client Account Report (PDF)' },
  { id: 'law_society_report_xlsx', label: 'Law Society Client Account Report (Excel)' },
  { id: 'ledger_xlsx', label: 'Ledger Spreadsheet (Excel)' },
]

export default function CaWorkspace({ matterId }: WorkspaceProps) {
  const detail = useQuery({ queryKey: detailKey(matterId), queryFn: () => caApi.getDetail(matterId) })
  const tab = useToolSection(matterId, sections)
  return (
    <ToolWorkspaceFrame matterId={matterId} toolId={TOOL_ID} tabs={[...workspaceTabs]} testId="ca-workspace">
      {detail.isLoading ? <PageSkeleton />
        : detail.error ? <p role="alert" className="rounded-md border border-dashed p-6 text-sm">{errorText(detail.error, 'Failed to load matter')}</p>
        : !detail.data ? <p className="text-sm text-muted-foreground">Client account matter not found.</p>
        : tab === 'transactions' ? <TransactionsTab detail={detail.data} />
        : tab === 'ledger' ? <LedgerTab detail={detail.data} />
        : tab === 'bank-import' ? <BankImportPanel onImported={() => void detail.refetch()} />
        : tab === 'reconciliation' ? <ReconciliationPanel />
        : tab === 'reports' ? <FlagsCard detail={detail.data} />
        : tab === 'export' ? <ExportTab matterId={matterId} />
        : tab === 'history' ? <HistoryTab matterId={matterId} />
        : <OverviewTab detail={detail.data} />}
    </ToolWorkspaceFrame>
  )
}

function lightLabel(d: CaMatterDetail): string {
  return d.traffic_light === 'red' ? 'Action required' : d.traffic_light === 'amber' ? 'Review required' : 'In balance'
}

function OverviewTab({ detail }: { detail: CaMatterDetail }) {
  const matter = useMatterRecord(detail.matter_id)
  const showcase = useShowcaseStatus()
  const queryClient = useQueryClient()
  const [asking, setAsking] = useState(false)
  const [loading, setLoading] = useState(false)
  const title = matter.data?.title ?? 'this matter'
  const isDemo = showcase.data?.demo_primary_matter_id === detail.matter_id

  async function loadSample() {
    setLoading(true)
    try {
      const d = await caApi.loadSampleData(detail.matter_id)
      queryClient.setQueryData(detailKey(detail.matter_id), d)
      toast.success('Sample data loaded')
      setAsking(false)
    } catch (err) {
      toast.error(errorText(err, 'Failed to load sample data'))
    } finally {
      setLoading(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="ca-overview">
      <div className="grid gap-3 sm:grid-cols-3">
        <Card><CardHeader><CardDescription>Client balance</CardDescription><CardTitle className={detail.balance_cents < 0 ? 'text-red-800' : ''} data-testid="ca-balance">{money(detail.balance_cents)}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Status</CardDescription><CardTitle>{lightLabel(detail)}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Transactions</CardDescription><CardTitle>{detail.transactions.length}</CardTitle></CardHeader></Card>
      </div>
      <FlagsCard detail={detail} />
      <MatterSettingsCard detail={detail} />
      <div className="space-y-2">
        {!asking ? (
          <Button variant="outline" disabled={loading} onClick={() => (isDemo ? void loadSample() : setAsking(true))}>{loading ? 'Loading…' : 'Load sample data'}</Button>
        ) : (
          <div role="alertdialog" aria-labelledby="ca-sample-q" className="space-y-2 rounded-md border p-3">
            <p id="ca-sample-q" className="text-sm">Add three sample ledger entries to “{title}”? They are recorded as real entries on this matter.</p>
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

// The matter's mode and notes, saved as they are typed.
function MatterSettingsCard({ detail }: { detail: CaMatterDetail }) {
  const queryClient = useQueryClient()
  const doc = useAutosave<CaMatterDetail>(async (d) => {
    const saved = await caApi.saveDetail(d)
    queryClient.setQueryData(detailKey(d.matter_id), saved)
    return saved
  }, { source: detail, delayMs: 600 })
  const d = doc.value ?? detail
  return (
    <Card data-testid="ca-matter-settings">
      <CardHeader><CardTitle className="text-base">Matter settings</CardTitle><CardDescription>{doc.status === 'saving' ? 'Saving…' : doc.status === 'pending' ? 'Unsaved changes' : doc.status === 'error' ? 'Not saved' : 'Saved'}</CardDescription></CardHeader>
      <CardContent className="grid gap-3 sm:grid-cols-2">
        <Field id="ca-meta-mode" label="Mode">
          <Select id="ca-meta-mode" value={d.meta.mode} onChange={(e) => doc.edit((v) => ({ ...v, meta: { ...v.meta, mode: e.target.value as CaMatterDetail['meta']['mode'] } }))}>
            <option value="quick">Quick</option><option value="full">Full</option>
          </Select>
        </Field>
        <Field id="ca-meta-notes" label="Notes">
          <Textarea id="ca-meta-notes" rows={3} value={d.meta.notes ?? ''} onChange={(e) => { const notes = e.target.value; doc.edit((v) => ({ ...v, meta: { ...v.meta, notes: notes.trim() ? notes : null } })) }} />
        </Field>
      </CardContent>
    </Card>
  )
}

function FlagsCard({ detail }: { detail: CaMatterDetail }) {
  const open = detail.compliance_flags.filter((f) => f.status !== 'resolved' && f.status !== 'dismissed')
  return (
    <Card data-testid="ca-flags">
      <CardHeader><CardTitle className="text-base">Compliance flags</CardTitle><CardDescription>{open.length} open</CardDescription></CardHeader>
      <CardContent>
        {open.length === 0 ? <p className="text-sm text-muted-foreground">No open compliance flags.</p> : (
          <ul className="space-y-2 text-sm">
            {open.map((f) => (
              <li key={f.id}><strong>{f.title}</strong> · {f.severity === 'red' ? 'Critical' : f.severity === 'amber' ? 'Warning' : 'Info'}<span className="block">{f.description}</span>{f.suggested_action && <span className="block text-muted-foreground">Suggested action: {f.suggested_action}</span>}</li>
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

  function open(t: Transaction) {
    setEditing(t)
    setAmount(t.amount_cents ? (t.amount_cents / 100).toFixed(2) : '')
    setConfirming(null)
  }

  async function save(confirmed: boolean) {
    if (!editing) return
    const cents = centsFromText(amount)
    if (cents === null) return void toast.error('Invalid amount')
    const tx = { ...editing, amount_cents: cents, net_amount_cents: cents - editing.vat_amount_cents, bank_account_id: editing.bank_account_id || defaultAccountId(accounts, detail.meta.default_bank_account_id) }
    if (!tx.bank_account_id) return void toast.error('Select a bank account')
    const after = balanceAfter(detail.transactions, tx)
    if (after < 0 && tx.direction === 'debit' && !confirmed) return void setConfirming(after)
    setSaving(true)
    try {
      const actor = session?.profileId ?? null
      if (tx.id) await caApi.updateTransaction(tx, actor)
      else await caApi.createTransaction(tx, actor)
      await queryClient.invalidateQueries({ queryKey: detailKey(detail.matter_id) })
      toast.success('Transaction saved')
      setEditing(null)
      setConfirming(null)
    } catch (err) {
      toast.error(errorText(err, 'Failed to save transaction'))
    } finally {
      setSaving(false)
    }
  }

  const set = (patch: Partial<Transaction>) => { setEditing({ ...editing!, ...patch }); setConfirming(null) }

  return (
    <div className="space-y-4" data-testid="ca-transactions">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div><h2 className="text-lg font-semibold">Transactions</h2><p className="text-sm text-muted-foreground">Record receipts, payments and transfers for this matter.</p></div>
        <Button onClick={() => open(newTransaction(detail.matter_id, defaultAccountId(accounts, detail.meta.default_bank_account_id)))}>New transaction</Button>
      </div>
      {detail.transactions.length === 0 ? <p className="text-sm text-muted-foreground">No transactions recorded yet.</p> : (
        <ul className="divide-y rounded-md border">
          {detail.transactions.map((t) => (
            <li key={t.id}>
              <button type="button" className="flex w-full flex-wrap justify-between gap-2 p-2 text-left text-sm hover:bg-accent focus-visible:outline focus-visible:outline-2" onClick={() => open(t)}>
                <span>{irishDate(t.transaction_date)} · {labelOf(typeOptions, t.transaction_type)} · {t.description || 'Untitled transaction'} · {labelOf(statusOptions, t.status)}</span>
                <span className="font-medium">{t.direction === 'debit' ? '−' : '+'}{money(t.amount_cents)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {editing && (
        <Card data-testid="ca-transaction-editor">
          <CardHeader><CardTitle className="text-base">{editing.id ? 'Edit transaction' : 'New transaction'}</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <div className="grid gap-3 sm:grid-cols-2">
              <Field id="ca-tx-date" label="Date"><Input id="ca-tx-date" type="date" value={editing.transaction_date} onChange={(e) => set({ transaction_date: e.target.value })} /></Field>
              <Field id="ca-tx-amount" label="Amount (€)"><Input id="ca-tx-amount" inputMode="decimal" value={amount} onChange={(e) => { setAmount(e.target.value); setConfirming(null) }} /></Field>
              <Field id="ca-tx-type" label="Type"><Select id="ca-tx-type" value={editing.transaction_type} onChange={(e) => set({ transaction_type: e.target.value as Transaction['transaction_type'] })}>{typeOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-direction" label="Direction"><Select id="ca-tx-direction" value={editing.direction} onChange={(e) => set({ direction: e.target.value as Transaction['direction'] })}>{directionOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-category" label="Category"><Select id="ca-tx-category" value={editing.category} onChange={(e) => set({ category: e.target.value as Transaction['category'] })}>{categoryOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-status" label="Status"><Select id="ca-tx-status" value={editing.status} onChange={(e) => set({ status: e.target.value as Transaction['status'] })}>{statusOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}</Select></Field>
              <Field id="ca-tx-account" label="Bank account"><Select id="ca-tx-account" value={editing.bank_account_id} onChange={(e) => set({ bank_account_id: e.target.value })}><option value="">Select account</option>{accounts.map((a) => <option key={a.id} value={a.id}>{a.name}</option>)}</Select></Field>
              <Field id="ca-tx-description" label="Description"><Input id="ca-tx-description" placeholder="e.g. Client lodgement on exchange" value={editing.description} onChange={(e) => set({ description: e.target.value })} /></Field>
              <Field id="ca-tx-reference" label="Reference"><Input id="ca-tx-reference" value={editing.reference ?? ''} onChange={(e) => set({ reference: e.target.value.trim() ? e.target.value : null })} /></Field>
              <Field id="ca-tx-payee" label="Payee / payer"><Input id="ca-tx-payee" value={editing.payee_payer ?? ''} onChange={(e) => set({ payee_payer: e.target.value.trim() ? e.target.value : null })} /></Field>
            </div>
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
              </div>
            )}
          </CardContent>
        </Card>
      )}
    </div>
  )
}

function LedgerTab({ detail }: { detail: CaMatterDetail }) {
  let running = 0
  const rows = [...detail.transactions].sort((a, b) => a.transaction_date.localeCompare(b.transaction_date) || a.sort_order - b.sort_order)
  return (
    <div className="space-y-3" data-testid="ca-ledger">
      <h2 className="text-lg font-semibold">Matter ledger</h2>
      <p className="text-sm">Closing balance: <strong>{money(detail.balance_cents)}</strong></p>
      <table className="w-full text-left text-sm">
        <thead><tr><th scope="col">Date</th><th scope="col">Description</th><th scope="col">Amount</th><th scope="col">Balance</th></tr></thead>
        <tbody>
          {rows.map((t) => {
            if (t.status !== 'void' && t.source_type !== 'suggested') running += t.direction === 'debit' ? -t.amount_cents : t.amount_cents
            return <tr key={t.id} className="border-t"><td>{irishDate(t.transaction_date)}</td><td>{t.description || 'Untitled transaction'}</td><td>{t.direction === 'debit' ? '−' : '+'}{money(t.amount_cents)}</td><td>{money(running)}</td></tr>
          })}
        </tbody>
      </table>
    </div>
  )
}

function ExportTab({ matterId }: { matterId: string }) {
  const session = useSession()
  const [busy, setBusy] = useState('')
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  async function run(id: string, fn: () => Promise<{ path: string }>) {
    setBusy(id)
    try {
      const r = await fn()
      toast.success(`Exported to ${r.path}`)
    } catch (err) {
      toast.error(errorText(err, 'Export failed'))
    } finally {
      setBusy('')
    }
  }
  return (
    <ExportPageLayout>
      <Card data-testid="ca-export">
        <CardHeader><CardTitle className="text-base">Matter exports</CardTitle></CardHeader>
        <CardContent>
          <ul className="divide-y">
            {exportTypes.map((t) => (
              <li key={t.id} className="flex items-center justify-between gap-2 py-2 text-sm">
                <span>{t.label}</span>
                <Button size="sm" variant="outline" aria-label={`Export ${t.label}`} disabled={busy !== ''} onClick={() => void run(t.id, () => caApi.exportDocument(matterId, t.id, viewer))}>{busy === t.id ? 'Exporting…' : 'Export'}</Button>
              </li>
            ))}
          </ul>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Full package</CardTitle></CardHeader>
        <CardContent><Button disabled={busy !== ''} onClick={() => void run('zip', () => caApi.exportZip(matterId, viewer))}>{busy === 'zip' ? 'Exporting…' : 'Export ZIP package'}</Button></CardContent>
      </Card>
    </ExportPageLayout>
  )
}

function when(rfc3339: string): string {
  const d = new Date(rfc3339)
  return Number.isNaN(d.getTime()) ? rfc3339 : d.toLocaleString('en-IE', { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' })
}

const actionLabels: Record<string, string> = { create: 'Entry recorded', update: 'Entry changed', delete: 'Entry removed', accept: 'Suggestion accepted', export: 'Exported' }

function HistoryTab({ matterId }: { matterId: string }) {
  const queryClient = useQueryClient()
  const audit = useQuery({ queryKey: ['client-account-audit', matterId], queryFn: () => caApi.listAuditLog(matterId) })
  const versions = useQuery({ queryKey: ['client-account-versions', matterId], queryFn: () => caApi.listVersions(matterId) })
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)
  async function snapshot() {
    setSaving(true)
    try {
      await caApi.saveVersion(matterId, label.trim() || 'Snapshot')
      setLabel('')
      toast.success('Snapshot saved')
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
          {(audit.data ?? []).length === 0 ? <p className="text-sm text-muted-foreground">No audit entries yet.</p> : (
            <ul className="divide-y text-sm">
              {(audit.data ?? []).map((a) => <li key={a.id} className="py-1">{actionLabels[a.action] ?? a.action.replace(/_/g, ' ')} · {when(a.created_at)}{detailOf(a.details_json) ? ` · ${detailOf(a.details_json)}` : ''}</li>)}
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
          {(versions.data ?? []).length === 0 ? <p className="text-sm text-muted-foreground">No saved versions yet.</p> : (
            <ul className="divide-y text-sm">{(versions.data ?? []).map((v) => <li key={v.id} className="py-1">{v.label || 'Snapshot'} · {when(v.created_at)}</li>)}</ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
