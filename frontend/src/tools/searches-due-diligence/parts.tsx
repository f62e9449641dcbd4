// Pieces the searches tabs share: the action card, the progress and
// readiness cards, and links to the other tabs.
import type { UseQueryResult } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import { euroAmountsInText } from '../../lib/money'
import type { RiskLevel, SddDetail, SddEvaluation } from './api'
import { countKind, label, plural, riskLabels, TOOL_ID } from './rules'

export type Edit = (update: (d: SddDetail) => SddDetail) => void

export function tabHref(matterId: string, tab: string, toolId: string = TOOL_ID): string {
  return `/matters/${matterId}/${tab}?tool=${toolId}`
}

export function RiskBadge({ risk }: { risk: RiskLevel }) {
  const tone = risk === 'red' ? 'bg-red-100 text-red-900 border-red-300' : risk === 'amber' ? 'bg-amber-100 text-amber-900 border-amber-300' : 'bg-green-100 text-green-900 border-green-300'
  return <Badge variant="outline" data-testid="sdd-risk-badge" className={tone}>{label(riskLabels, risk)}</Badge>
}

function Bar({ pct }: { pct: number }) {
  return (
    <div className="h-2 w-full rounded-full bg-muted" aria-hidden="true">
      <div className="h-2 rounded-full bg-primary" style={{ width: `${Math.min(100, Math.max(0, pct))}%` }} />
    </div>
  )
}

/**
 * An evaluation that could not be worked out, said so with its reason: the
 * action, progress and readiness cards left out without a word would read as
 * a matter with nothing to do.
 */
export function EvaluationUnread({ read }: { read?: UseQueryResult<SddEvaluation> }) {
  if (!read?.isError || read.data) return null
  return <StatusReadFailed what="The searches' progress and readiness" query={read} testId="sdd-evaluation-unread" className="rounded-md border border-dashed p-3 text-destructive" />
}

export function ActionCard({ matterId, evaluation }: { matterId: string; evaluation: SddEvaluation }) {
  const items = evaluation.action_required
  if (!items.length) {
    return <Card data-testid="sdd-action-card"><CardContent className="pt-6 text-sm">No immediate actions required</CardContent></Card>
  }
  const overdue = countKind(items, 'overdue_ordered')
  const received = countKind(items, 'received_not_reviewed')
  const red = countKind(items, 'open_red_finding')
  const link = (n: number, text: string, tab: string) =>
    n > 0 && (
      <Link className="flex items-center gap-2 text-sm text-primary hover:underline" to={tabHref(matterId, tab)}>
        <Badge variant="secondary">{n}</Badge>{text}
      </Link>
    )
  return (
    <Card data-testid="sdd-action-card" className="border-amber-300">
      <CardHeader><CardTitle className="text-base">Action required ({items.length})</CardTitle></CardHeader>
      <CardContent className="space-y-1">
        {link(overdue, `${overdue} overdue search${plural(overdue, '', 'es')}`, 'checklist')}
        {link(received, `${received} received, not reviewed`, 'checklist')}
        {link(red, `${red} red finding${plural(red, '', 's')}`, 'findings')}
      </CardContent>
    </Card>
  )
}

export function ProgressCard({ evaluation }: { evaluation: SddEvaluation }) {
  const p = evaluation.progress
  const counts: [string, number][] = [['Ordered', p.ordered], ['Received', p.received], ['Reviewed', p.reviewed], ['Issues found', p.issues_found], ['Not required', p.not_required], ['Total visible', p.total_visible]]
  return (
    <Card data-testid="sdd-progress-card">
      <CardHeader><CardTitle className="text-base">Search progress</CardTitle></CardHeader>
      <CardContent className="space-y-2">
        <p className="text-2xl font-semibold">{p.pct_complete}%</p>
        <Bar pct={p.pct_complete} />
        <dl className="grid grid-cols-2 gap-x-3 text-sm sdd-card-text">
          {counts.map(([l, n]) => <div key={l} className="flex justify-between"><dt className="text-muted-foreground">{l}</dt><dd>{n}</dd></div>)}
        </dl>
      </CardContent>
    </Card>
  )
}

export function ReadinessCard({ evaluation }: { evaluation: SddEvaluation }) {
  const complete = evaluation.readiness_pct >= 100 && evaluation.warnings.length === 0
  return (
    <Card data-testid="sdd-readiness-card" className={cn(complete && 'border-green-400')}>
      <CardHeader><CardTitle className="text-base">Completion readiness</CardTitle></CardHeader>
      <CardContent className="space-y-2">
        <p className="text-2xl font-semibold">{evaluation.readiness_pct}%</p>
        <Bar pct={evaluation.readiness_pct} />
        {evaluation.warnings.length ? (
          <ul className="list-disc pl-5 text-sm sdd-card-text">{evaluation.warnings.map((w) => <li key={w}>{euroAmountsInText(w)}</li>)}</ul>
        ) : (
          <p className="text-sm text-muted-foreground">{complete ? 'All searches reviewed and no unresolved red findings.' : 'Complete outstanding searches and resolve findings to reach 100%.'}</p>
        )}
      </CardContent>
    </Card>
  )
}
