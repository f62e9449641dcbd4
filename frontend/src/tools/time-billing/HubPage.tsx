// The firm's billing hub: the work in progress of every matter the viewer
// may see, the firm's figures, its reports and the invoice archive.
import { Link } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { errorText } from '../../lib/errorText'
import { useSession } from '../../providers/ProfileProvider'
import { trbApi } from './api'
import { formatDate, formatDuration, money, TOOL_ID } from './model'
import ArchiveCard from './ArchiveCard'
import ReportsCard from './ReportsCard'
import { WipBadge } from './WipCard'
import { tbKeys } from './TbContext'

export default function HubPage() {
  const session = useSession()
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  const wip = useQuery({ queryKey: [...tbKeys.wip, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.listWip(viewer) })
  const stats = useQuery({ queryKey: [...tbKeys.dashboard, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.dashboardStats(viewer) })
  const s = stats.data
  return (
    <div className="space-y-4 p-4" data-testid="trb-hub">
      <h1 className="text-2xl font-semibold">Time &amp; Billing</h1>
      <div className="grid gap-3 sm:grid-cols-4">
        <Card><CardHeader><CardTitle className="text-base">Firm WIP</CardTitle></CardHeader><CardContent data-testid="trb-hub-total">{s ? money(s.total_wip_cents) : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Unbilled hours</CardTitle></CardHeader><CardContent>{s ? formatDuration(Math.round(s.unbilled_hours * 60)) : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Matters over threshold</CardTitle></CardHeader><CardContent>{s ? s.matters_over_threshold : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Draft invoices</CardTitle></CardHeader><CardContent>{s ? s.draft_invoices : '—'}</CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle>Work in progress by matter</CardTitle></CardHeader>
        <CardContent>
          {wip.error ? <p role="alert" className="text-sm text-destructive">{errorText(wip.error, 'Failed to load work in progress')}</p>
            : !wip.data ? <p className="text-sm text-muted-foreground">Loading…</p>
            : wip.data.length === 0 ? <p className="text-sm text-muted-foreground">No unbilled work.</p>
            : (
              <table className="w-full text-sm" data-testid="trb-hub-wip">
                <thead><tr className="text-left"><th>Matter</th><th>Client</th><th>WIP</th><th>Oldest work</th></tr></thead>
                <tbody>
                  {wip.data.map((w) => (
                    <tr key={w.matter_id} className="border-t">
                      <td><Link className="underline" to={`/matters/${w.matter_id}/overview?tool=${TOOL_ID}`}>{w.matter_title}</Link></td>
                      <td>{w.client_name || '—'}</td>
                      <td><WipBadge wip={w} /></td>
                      <td>{formatDate(w.last_entry_date)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
        </CardContent>
      </Card>
      <ReportsCard viewer={viewer} />
      <ArchiveCard viewer={viewer} />
    </div>
  )
}
