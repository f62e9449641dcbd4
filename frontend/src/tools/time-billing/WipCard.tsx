// A matter's work in progress: unbilled fees and disbursements against the
// firm's alert threshold.
import { Clock } from 'lucide-react'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { WipSummary } from './api'
import { formatDate, formatMinutes, money } from './model'

export default function WipCard({ wip }: { wip: WipSummary }) {
  return (
    <Card data-testid="trb-wip-card" className={wip.over_threshold ? 'border-amber-500' : undefined}>
      <CardHeader className="flex flex-row items-center gap-2">
        <CardTitle className="flex items-center gap-2"><Clock aria-hidden="true" className="size-5" data-testid="trb-wip-clock" />Work in progress</CardTitle>
        {wip.over_threshold ? <Badge variant="destructive">Over threshold</Badge> : null}
      </CardHeader>
      <CardContent>
        <dl className="grid grid-cols-2 gap-3 text-sm sm:grid-cols-4">
          <div><dt className="text-muted-foreground">Unbilled fees</dt><dd className="font-medium">{money(wip.unbilled_fees_cents)}</dd></div>
          <div><dt className="text-muted-foreground">Unbilled disbursements</dt><dd className="font-medium">{money(wip.unbilled_disbursements_cents)}</dd></div>
          <div><dt className="text-muted-foreground">Total WIP</dt><dd className="font-medium" data-testid="trb-wip-total">{money(wip.unbilled_total_cents)}</dd></div>
          <div>
            <dt className="text-muted-foreground">Unbilled time</dt>
            <dd className="font-medium">{formatMinutes(wip.unbilled_minutes)}</dd>
            {wip.last_entry_date ? <dd className="text-xs text-muted-foreground">Last entry {formatDate(wip.last_entry_date)}</dd> : null}
          </div>
        </dl>
      </CardContent>
    </Card>
  )
}

/**
 * The compact form beside a matter in a list: "WIP <total>", in the
 * destructive colour once the total passes the firm's threshold (the back
 * end reads it from the settings on every answer), and the unbilled time.
 */
export function WipBadge({ wip }: { wip: Pick<WipSummary, 'unbilled_total_cents' | 'unbilled_minutes' | 'over_threshold'> }) {
  return (
    <span className="inline-flex flex-wrap items-center gap-2" data-testid="trb-wip-badge">
      <Badge variant={wip.over_threshold ? 'destructive' : 'secondary'}>
        WIP {money(wip.unbilled_total_cents)}{wip.over_threshold ? <span className="sr-only"> (over the alert threshold)</span> : null}
      </Badge>
      <span className="text-xs text-muted-foreground">{formatMinutes(wip.unbilled_minutes)} unbilled</span>
    </span>
  )
}
