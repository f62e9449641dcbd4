// The matter hub's "Client account balance" card: the client money held for
// the matter, red when the ledger is overdrawn, with the money position badges
// under it and a way into the ledger.
import { useQuery } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { FundsBadges } from '../../components/clientServices/FundsBadges'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import { isCompletionMatterType } from '../../lib/matters'
import { formatCents } from '../../lib/money'
import type { HubPanelProps } from '../../lib/toolDefinition'
import { caApi } from './api'
import { TOOL_ID } from './model'

export default function BalanceCard({ matterId, matterType, attached }: HubPanelProps) {
  const detail = useQuery({
    // The workspace's key, so a change made there shows here too.
    queryKey: [TOOL_ID, matterId],
    queryFn: () => caApi.getDetail(matterId),
    enabled: attached,
  })
  if (!attached || !detail.data) return null
  const balance = detail.data.balance_cents
  return (
    <Card data-testid="ca-balance-card">
      <CardHeader className="flex-row items-center justify-between gap-3 space-y-0">
        <CardTitle className="text-base">Client account balance</CardTitle>
        <Link className={outlineLinkClass} to={`/matters/${matterId}/overview?tool=${TOOL_ID}`}>View ledger</Link>
      </CardHeader>
      <CardContent className="space-y-2">
        <p className={cn('text-2xl font-bold', balance < 0 && 'text-destructive')}>{formatCents(balance)}</p>
        <FundsBadges matterId={matterId} caBalanceCents={balance} showConveyancing={isCompletionMatterType(matterType)} />
      </CardContent>
    </Card>
  )
}
