// The firm's client account at /tools/client-account: the practice figures
// and the firm ledger for the signed-in viewer, the bank accounts,
// statements in, and reconciliations.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import type { Viewer } from '../../api/session'
import { useSession } from '../../providers/ProfileProvider'
import { caApi, type AccountsFilter } from './api'
import { BankAccountsPanel, BankImportPanel, ReconciliationPanel } from './panels'
import { TOOL_ID, irishDate, labelOf, money, statusOptions } from './model'

const emptyFilter: AccountsFilter = { matter_id: null, bank_account_id: null, status: null, category: null, date_from: null, date_to: null, search: null, unallocated_only: false }

function FirmLedger({ viewer }: { viewer: Viewer }) {
  const [filter, setFilter] = useState(emptyFilter)
  const ledger = useQuery({ queryKey: ['client-account-ledger', viewer.viewerProfileId, viewer.viewerIsMaster, filter], queryFn: () => caApi.listLedger(filter, viewer), enabled: viewer.viewerProfileId !== '' })
  const rows = ledger.data ?? []
  return (
    <Card data-testid="ca-firm-ledger">
      <CardHeader><CardTitle className="text-base">Firm ledger</CardTitle><CardDescription>Every matter's entries you may see, newest first.</CardDescription></CardHeader>
      <CardContent className="space-y-3">
        <div className="grid gap-3 sm:grid-cols-3">
          <Field id="ca-led-search" label="Search"><Input id="ca-led-search" placeholder="Matter, description, reference…" value={filter.search ?? ''} onChange={(e) => setFilter({ ...filter, search: e.target.value.trim() ? e.target.value : null })} /></Field>
          <label className="flex items-end gap-2 pb-2 text-sm"><input type="checkbox" checked={filter.unallocated_only} onChange={(e) => setFilter({ ...filter, unallocated_only: e.target.checked })} /> Unallocated only</label>
        </div>
        {rows.length === 0 ? <p className="text-sm text-muted-foreground">No ledger entries match.</p> : (
          <ul className="divide-y rounded-md border">
            {rows.map((e) => (
              <li key={e.transaction.id} className="flex flex-wrap items-center justify-between gap-2 p-2 text-sm" data-testid="ca-ledger-row">
                <span>
                  <strong>{e.transaction.description || 'Untitled transaction'}</strong> · {labelOf(statusOptions, e.transaction.status)}
                  <span className="block text-muted-foreground">{e.matter_title}{e.matter_reference ? ` (${e.matter_reference})` : ''}{e.client_name ? ` · ${e.client_name}` : ''} · {irishDate(e.transaction.transaction_date)}{e.transaction.reference ? ` · Ref ${e.transaction.reference}` : ''}</span>
                </span>
                <span className="text-right">
                  <span className="block font-medium">{e.transaction.direction === 'debit' ? '−' : '+'}{money(e.transaction.amount_cents)}</span>
                  <span className="block text-muted-foreground">Balance {money(e.running_balance_cents)}</span>
                  {e.matter_id && <Link className="underline" to={`/matters/${e.matter_id}/overview?tool=${TOOL_ID}`}>Open case</Link>}
                </span>
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}

export default function HubPage() {
  const session = useSession()
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  const stats = useQuery({ queryKey: ['client-account-stats', viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => caApi.dashboardStats(viewer), enabled: !!session })
  const s = stats.data
  const card = (label: string, value: string, alert = false) => (
    <Card key={label}><CardHeader><CardDescription>{label}</CardDescription><CardTitle className={alert ? 'text-red-800' : ''}>{value}</CardTitle></CardHeader></Card>
  )
  return (
    <div className="space-y-4 p-4" data-testid="ca-hub">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <p className="text-sm text-muted-foreground">Practice accounts</p>
          <h1 className="text-2xl font-semibold">Client Account</h1>
          <p className="text-sm text-muted-foreground">Firm-wide client account ledger, bank reconciliation and compliance monitoring across all matters.</p>
        </div>
        <Link className="text-sm underline" to={`/${TOOL_ID}/settings`}>Settings</Link>
      </div>
      {s && (
        <div className="grid gap-3 sm:grid-cols-3 lg:grid-cols-6" data-testid="ca-figures">
          {card('Total client funds', money(s.accounts.total_funds_cents))}
          {card('Matters with funds', String(s.accounts.matter_count))}
          {card('Negative balances', String(s.accounts.negative_balance_count), s.accounts.negative_balance_count > 0)}
          {card('Red flags', String(s.accounts.red_flags), s.accounts.red_flags > 0)}
          {card('Held over 90 days', money(s.aged_over_90_days_cents), s.aged_over_90_days_cents > 0)}
          {card('Reconciliation', s.recon_overdue ? 'Overdue' : `${s.accounts.open_reconciliations} open`, s.recon_overdue)}
        </div>
      )}
      <FirmLedger viewer={viewer} />
      <BankAccountsPanel />
      <BankImportPanel onImported={() => void stats.refetch()} />
      <ReconciliationPanel />
    </div>
  )
}
