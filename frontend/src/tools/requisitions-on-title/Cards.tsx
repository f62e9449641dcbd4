// The cards several tabs show: checklist progress, completion blockers, the
// evaluation's risks and a risk badge.
import type { ReactNode } from 'react'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Label } from '../../components/ui/input'
import type { RiskLevel, RotEvaluation, RotRiskEntry } from './api'

export function ProgressCard({ evaluation }: { evaluation: RotEvaluation | null }) {
  if (!evaluation) return null
  const p = evaluation.progress
  return (
    <Card data-testid="rot-progress">
      <CardHeader><CardTitle className="text-base">Checklist progress</CardTitle></CardHeader>
      <CardContent className="space-y-2 text-sm">
        <p className="text-2xl font-semibold">{p.pct_complete.toFixed(1)}%</p>
        <div className="h-2 w-full overflow-hidden rounded bg-muted" role="progressbar" aria-label="Checklist progress" aria-valuenow={p.pct_complete} aria-valuemin={0} aria-valuemax={100}>
          <div className="h-full bg-primary" style={{ width: `${Math.min(100, p.pct_complete)}%` }} />
        </div>
        <div className="grid grid-cols-2 gap-1">
          <span>Answered: {p.answered}</span><span>Pending: {p.pending}</span>
          <span>Raised: {p.raised}</span><span>N/A: {p.na}</span>
        </div>
      </CardContent>
    </Card>
  )
}

export function BlockersCard({ evaluation }: { evaluation: RotEvaluation | null }) {
  if (!evaluation) return null
  const blocked = evaluation.completion_blockers.length > 0
  return (
    <Card data-testid="rot-blockers" className={blocked ? 'border-destructive/50' : undefined}>
      <CardHeader><CardTitle className="text-base">{blocked ? 'Completion blockers' : 'Ready to proceed'}</CardTitle></CardHeader>
      <CardContent className="text-sm">
        {blocked ? (
          <ul className="list-disc space-y-1 pl-5">{evaluation.completion_blockers.map((b) => <li key={b}>{b}</li>)}</ul>
        ) : (
          <p>{evaluation.suggest_full_mode ? 'No critical blockers — consider switching to full mode for complex matters.' : 'No blockers — you may export requisitions.'}</p>
        )}
      </CardContent>
    </Card>
  )
}

export function RiskBadge({ level, suffix = '' }: { level: RiskLevel; suffix?: string }) {
  const serious = level === 'high' || level === 'critical'
  return <Badge variant={serious ? 'destructive' : 'outline'}>{level}{suffix}</Badge>
}

/**
 * The evaluation's risks, each with its level and text (and why, where asked).
 * A document may hold two requisitions of one key, each with its own risk, so
 * a risk is known by its place in the list, never by its item's key.
 */
export function RiskList({ risks, withReason = false, className }: { risks: RotRiskEntry[]; withReason?: boolean; className?: string }) {
  return (
    <ul className={className} data-testid="rot-risk-list">
      {risks.map((r, at) => (
        <li key={`${at}:${r.item_key}`} className="flex flex-wrap items-start gap-2">
          <RiskBadge level={r.risk_level} />
          <span className="flex-1">{r.text}{withReason && <span className="block text-xs text-muted-foreground">{r.reason}</span>}</span>
        </li>
      ))}
    </ul>
  )
}

/** A labelled control, the label tied to the control's id. */
export function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="space-y-1">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}
