// The firm's client account at /tools/client-account: the practice figures
// for the signed-in viewer, the bank accounts, statements in, and
// reconciliations.
import { Link } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { Card, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { useSession } from '../../providers/ProfileProvider'
import { caApi } from './api'
import { BankAccountsPanel, BankImportPanel, ReconciliationPanel } from './panels'
import { TOOL_ID, money } from './model'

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
      <BankAccountsPanel />
      <BankImportPanel onImported={() => void stats.refetch()} />
      <ReconciliationPanel />
    </div>
  )
}
