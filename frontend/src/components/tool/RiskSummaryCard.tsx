// A defect-risk card on the matter hub's overview: the compact risk line
// ("2 critical", "1 high", "3 open defects", or "No open defects") and a way
// into the tool, with a coloured border while anything critical or high is open.
import { Link } from 'react-router-dom'
import { Badge } from '../ui/badge'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { cn } from '../../lib/cn'
import { openDefectsText, type RiskCounts } from './riskSummary'

export interface RiskSummaryCardProps {
  title: string
  counts: RiskCounts
  openLabel: string
  href: string
  /** The border colour while critical or high defects stand. */
  alertBorder: string
  testId: string
}

export function RiskLine({ counts }: { counts: RiskCounts }) {
  const open = openDefectsText(counts.open)
  if (counts.critical === 0 && counts.high === 0 && !open) return <p className="text-sm text-muted-foreground">No open defects</p>
  return (
    <p className="flex flex-wrap items-center gap-2 text-sm">
      {counts.critical > 0 && <Badge variant="destructive">{counts.critical} critical</Badge>}
      {counts.high > 0 && <Badge className="border-transparent bg-orange-700 text-white">{counts.high} high</Badge>}
      {open && <span>{open}</span>}
    </p>
  )
}

export function RiskSummaryCard({ title, counts, openLabel, href, alertBorder, testId }: RiskSummaryCardProps) {
  const alert = counts.critical > 0 || counts.high > 0
  return (
    <Card data-testid={testId} className={cn(alert && alertBorder)}>
      <CardHeader className="flex-row items-center justify-between gap-3 space-y-0">
        <CardTitle className="text-base">{title}</CardTitle>
        <Link className={outlineLinkClass} to={href}>{openLabel}</Link>
      </CardHeader>
      <CardContent><RiskLine counts={counts} /></CardContent>
    </Card>
  )
}
