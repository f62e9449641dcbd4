// The matter hub's "Work in progress" card: the matter's unbilled total (red
// once past the firm's alert threshold) and time, with the timer and the
// billing workspace a click away. Its figure is one of the WIP figures a
// change in the workspace marks stale, so the hub never shows the total
// from before the change.
import { useQuery } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { HubPanelProps } from '../../lib/toolDefinition'
import { trbApi } from './api'
import { TOOL_ID } from './model'
import { tbKeys } from './TbContext'
import { WipBadge } from './WipCard'

export default function HubWipCard({ matterId, attached }: HubPanelProps) {
  const wip = useQuery({ queryKey: tbKeys.matterWip(matterId), queryFn: () => trbApi.getMatterWip(matterId), enabled: attached, retry: false })
  if (!attached || !wip.data) return null
  return (
    <Card data-testid="trb-hub-wip-card">
      <CardHeader className="flex-row flex-wrap items-center justify-between gap-3 space-y-0">
        <CardTitle className="text-base">Work in progress</CardTitle>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={`/matters/${matterId}/timer?tool=${TOOL_ID}`}>Start timer</Link>
          <Link className={outlineLinkClass} to={`/matters/${matterId}/overview?tool=${TOOL_ID}`}>Open billing</Link>
        </div>
      </CardHeader>
      <CardContent><WipBadge wip={wip.data} /></CardContent>
    </Card>
  )
}
