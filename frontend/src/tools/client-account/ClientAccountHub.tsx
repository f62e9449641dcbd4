// The firm's client account at /tools/client-account: the practice figures
// and the firm ledger for the signed-in viewer, the bank accounts,
// statements in, reconciliations, and the matters that keep a client account.
import { blankAsNull } from '../../lib/blankAsNull'
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { Settings } from 'lucide-react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { toast } from 'sonner'
import { ConfirmDialog, LegalDisclaimer } from '../../components/common'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import type { Viewer } from '../../api/session'
import type { Matter } from '../../api/matters'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { useShowcaseStatus } from '../../lib/useShowcase'
import { useProfile } from '../../providers/ProfileProvider'
import { caApi, type AccountsFilter, type BankAccount, type TransactionCategory, type TransactionStatus } from './api'
import { LedgerList } from './LedgerList'
import { BankAccountsPanel, StatementImportPanel, ReconciliationPanel, useBankAccounts, useSampleEntries } from './panels'
import { TOOL_ID, categoryOptions, defaultCaDisclaimer, isDemonstrationMatter, money, severityLabels, statusOptions } from './model'
import { caseOwnerProfileId } from '../../lib/caseOwner'
import { HubHero } from '../../components/tool/HubHero'

const emptyFilter: AccountsFilter = { matter_id: null, bank_account_id: null, status: null, category: null, date_from: null, date_to: null, search: null, unallocated_only: false }
const ledgerKey = ['client-account-ledger']

// The firm ledger's filters; an emptied box or "all" sends nothing for that
// field. The search box keeps what is typed; a search of only white space is
// made none where the ledger is read.
function LedgerFilters({ filters, onChange, bankAccounts }: { filters: AccountsFilter; onChange: (f: AccountsFilter) => void; bankAccounts: BankAccount[] }) {
  const set = (patch: Partial<AccountsFilter>) => onChange({ ...filters, ...patch })
  return (
    <div className="grid gap-3 rounded-md border p-3 sm:grid-cols-2 lg:grid-cols-4" data-testid="ca-ledger-filters">
      <Field id="ca-led-search" label="Search" className="sm:col-span-2"><Input id="ca-led-search" placeholder="Matter, description, reference…" value={filters.search ?? ''} onChange={(e) => set({ search: e.target.value })} /></Field>
      <Field id="ca-led-from" label="Date from"><DateInput id="ca-led-from" value={filters.date_from ?? ''} onChange={(e) => set({ date_from: blankAsNull(e.target.value) })} /></Field>
      <Field id="ca-led-to" label="Date to"><DateInput id="ca-led-to" value={filters.date_to ?? ''} onChange={(e) => set({ date_to: blankAsNull(e.target.value) })} /></Field>
      <Field id="ca-led-status" label="Status">
        <Select id="ca-led-status" value={filters.status ?? 'all'} onChange={(e) => set({ status: e.target.value === 'all' ? null : (e.target.value as TransactionStatus) })}>
          <option value="all">All statuses</option>
          {statusOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
        </Select>
      </Field>
      <Field id="ca-led-category" label="Category">
        <Select id="ca-led-category" value={filters.category ?? 'all'} onChange={(e) => set({ category: e.target.value === 'all' ? null : (e.target.value as TransactionCategory) })}>
          <option value="all">All categories</option>
          {categoryOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
        </Select>
      </Field>
      {bankAccounts.length > 0 && (
        <Field id="ca-led-account" label="Bank account">
          <Select id="ca-led-account" value={filters.bank_account_id ?? 'all'} onChange={(e) => set({ bank_account_id: e.target.value === 'all' ? null : e.target.value })}>
            <option value="all">All accounts</option>
            {bankAccounts.map((a) => <option key={a.id} value={a.id}>{a.name}</option>)}
          </Select>
        </Field>
      )}
      <label htmlFor="ca-led-unallocated" className="flex items-end gap-2 pb-2 text-sm">
        <Switch id="ca-led-unallocated" checked={filters.unallocated_only} onCheckedChange={(v) => set({ unallocated_only: v })} /> Unallocated only
      </label>
    </div>
  )
}

export function FirmLedger({ viewer }: { viewer: Viewer }) {
  const [filter, setFilter] = useState(emptyFilter)
  const bankAccounts = useBankAccounts().data ?? []
  const sent = { ...filter, search: blankAsNull(filter.search) }
  const ledger = useQuery({ queryKey: [...ledgerKey, viewer.viewerProfileId, viewer.viewerIsMaster, sent], queryFn: () => caApi.listLedger(sent, viewer), enabled: viewer.viewerProfileId !== '' })
  // A ledger not yet read, or that could not be read, is no ledger without entries.
  useReadFailureToast(ledger, 'Failed to load ledger', 'reason')
  const ledgerEntries = ledger.data ?? []
  const rows = ledgerEntries.map((e) => ({
    transaction: e.transaction,
    balance_cents: e.running_balance_cents,
    matter: { id: e.matter_id, title: e.matter_title, reference: e.matter_reference, client_name: e.client_name },
  }))
  return (
    <Card data-testid="ca-firm-ledger">
      <CardHeader><CardTitle className="text-base">Firm ledger</CardTitle><CardDescription>Every matter's entries you may see, newest first.</CardDescription></CardHeader>
      <CardContent className="space-y-3">
        <LedgerFilters filters={filter} onChange={setFilter} bankAccounts={bankAccounts} />
        {(ledger.isSuccess || rows.length > 0) && <LedgerList rows={rows} empty="No transactions match the current filters." />}
      </CardContent>
    </Card>
  )
}

// A new matter that keeps a client account, and the ones there are.
function Cases({ cases, unread, loading, onOpen }: { cases: Matter[]; unread: boolean; loading: boolean; onOpen: (id: string) => void }) {
  const { session, solicitorProfiles } = useProfile()
  const { createMatter } = useMatters()
  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)

  async function start() {
    if (!title.trim() || !session) return void toast.error('Case title is required')
    setCreating(true)
    try {
      const owner = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: owner,
        matter_type: 'residential_purchase', tool_ids: [TOOL_ID],
      })
      setTitle(''); setReference(''); setClient('')
      onOpen(m.id)
    } catch (err) {
      toast.error(errorText(err, 'Failed to create case'))
    } finally {
      setCreating(false)
    }
  }

  return (
    <>
      <Card data-testid="ca-new-case">
        <CardHeader><CardTitle className="text-base">Start new client account case</CardTitle><CardDescription>Create a matter to record client money transactions and monitor balance.</CardDescription></CardHeader>
        <CardContent className="space-y-3">
          <div className="grid gap-3 sm:grid-cols-3">
            <Field id="ca-new-title" label="Case title"><Input id="ca-new-title" placeholder="12 Main Street — client account" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
            <Field id="ca-new-ref" label="Reference"><Input id="ca-new-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
            <Field id="ca-new-client" label="Client name"><Input id="ca-new-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
          </div>
          <Button disabled={creating} onClick={() => void start()}>{creating ? 'Creating…' : 'Start case'}</Button>
        </CardContent>
      </Card>
      <div className="grid gap-3 sm:grid-cols-2">
        <Card><CardHeader><CardDescription>Client account cases</CardDescription><CardTitle data-testid="ca-case-count">{unread ? '—' : cases.length}</CardTitle></CardHeader></Card>
        <Card><CardHeader><CardDescription>Active</CardDescription><CardTitle>{unread ? '—' : cases.filter((m) => m.status === 'active').length}</CardTitle></CardHeader></Card>
      </div>
      <Card data-testid="ca-cases">
        <CardHeader><CardTitle className="text-base">Cases</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          <HubCaseGrid cases={cases} loading={loading} onOpen={onOpen} />
        </CardContent>
      </Card>
    </>
  )
}

export default function ClientAccountHub() {
  const { session } = useProfile()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const showcase = useShowcaseStatus()
  const { matters, loading: mattersLoading, error: mattersError } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  // No case is known to be missing until the matter list has been read.
  const casesUnread = cases.length === 0 && (!!mattersLoading || !!mattersError)
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  const stats = useQuery({ queryKey: ['client-account-stats', viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => caApi.getDashboardStats(viewer), enabled: !!session })
  // Figures that could not be worked out are said to have failed where they
  // stand (below), once: a toast beside that line would only say it again.
  // Figures held from an earlier read are not shown beside a refused one as if current.
  const s = stats.isError ? undefined : stats.data
  const target = cases[0] ?? null
  const open = (id: string) => navigate(`/matters/${id}/overview?tool=${TOOL_ID}`)
  const refreshAll = () => Promise.all([
    queryClient.invalidateQueries({ queryKey: ledgerKey }),
    queryClient.invalidateQueries({ queryKey: ['client-account-stats'] }),
    queryClient.invalidateQueries({ queryKey: ['client-account-bank-accounts'] }),
  ])
  const { asking, setAsking, loading, load } = useSampleEntries(refreshAll)

  // Sample entries are real ledger rows: a user's own matter is named and
  // confirmed first; a demonstration matter is only ever sample data.
  function askSample() {
    if (!target) {
      if (mattersLoading) return
      if (mattersError) return void failToast('The cases could not be read', mattersError)
      return void toast.error('Create a client account case first')
    }
    if (isDemonstrationMatter(showcase.data, target.id)) void loadSample()
    else setAsking(true)
  }
  const loadSample = () => (target ? load(target.id) : Promise.resolve())

  // A figure that needs attention is red; a negative balance, money a client
  // account may never show, also marks its card's border.
  const card = (label: string, value: string, alert = false, bordered = false) => (
    <Card key={label} className={alert && bordered ? 'border-destructive' : undefined}>
      <CardHeader><CardDescription>{label}</CardDescription><CardTitle className={alert ? 'text-red-800' : ''}>{value}</CardTitle></CardHeader>
    </Card>
  )
  return (
    <div className="space-y-4 p-4" data-testid="ca-hub">
      <HubHero toolId={TOOL_ID} eyebrow="Practice accounts" heading="Client Account"
        description="Firm-wide client account ledger, bank reconciliation and compliance monitoring across all matters."
        actions={<>
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}><Settings aria-hidden="true" />Settings</Link>
          <Button variant="outline" disabled={loading || (casesUnread && !!mattersLoading)} onClick={askSample}>{loading ? 'Loading…' : 'Load sample data'}</Button>
        </>}>
        {/* The tool's own notice; the firm's text in the settings goes on its documents. */}
        <LegalDisclaimer text={defaultCaDisclaimer} />
      </HubHero>
      <ConfirmDialog open={asking} onOpenChange={setAsking} title="Load sample data?"
        description={`Three sample ledger entries are added to “${target?.title ?? ''}”. They are recorded as real entries on this matter.`}
        confirmLabel="Add sample entries" loading={loading} onConfirm={() => void loadSample()} />
      {s && (
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4" data-testid="ca-figures">
          {card('Total client funds', money(s.accounts.total_funds_cents))}
          {card('Matters with funds', String(s.accounts.matter_count))}
          {card('Negative balances', String(s.accounts.negative_balance_count), s.accounts.negative_balance_count > 0, true)}
          {card('Unallocated', money(s.accounts.unallocated_cents))}
          {card('Red flags', String(s.accounts.red_flags), s.accounts.red_flags > 0)}
          {card('Held over 90 days', money(s.aged_over_90_days_cents), s.aged_over_90_days_cents > 0)}
          {card('Reconciliation', s.recon_overdue ? 'Overdue' : `${s.accounts.open_reconciliations} open`, s.recon_overdue)}
        </div>
      )}
      {/* A refused read is said where the figures stand, not only in a toast that goes. */}
      {stats.isError ? <StatusReadFailed what="The practice figures" query={stats} testId="ca-figures-failed" /> : null}
      {s && s.bank_account_flags.length > 0 && (
        <ul className="space-y-2" aria-label="Bank account checks" data-testid="ca-bank-flags">
          {s.bank_account_flags.map((f) => (
            <li key={f.id} className={f.severity === 'red' ? 'rounded-md border border-red-300 bg-red-50 p-2 text-sm text-red-900' : 'rounded-md border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900'}
              data-severity={f.severity}>
              <strong>{f.title}</strong> · {severityLabels[f.severity]}
              <span className="block">{f.description}</span>
              <span className="block">Suggested action: {f.suggested_action}</span>
            </li>
          ))}
        </ul>
      )}
      <FirmLedger viewer={viewer} />
      <BankAccountsPanel />
      <StatementImportPanel title="Bank import" onImported={() => void refreshAll()} />
      <ReconciliationPanel title="Reconciliations" />
      <Cases cases={cases} unread={casesUnread} loading={!!mattersLoading} onOpen={open} />
    </div>
  )
}
