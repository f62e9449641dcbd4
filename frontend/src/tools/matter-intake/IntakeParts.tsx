// Pieces shared by the intake hub, wizard and workspace: the disclaimer and the risk card.
import { LegalDisclaimer } from '../../components/common'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { IntakeEvaluation } from './api'
import { codeLabel } from '../../lib/codeLabel'
import { INTAKE_DISCLAIMER, riskScoreLabels } from './rules'

export function IntakeDisclaimer() {
  return <LegalDisclaimer text={INTAKE_DISCLAIMER} />
}

const scoreVariant = { high: 'destructive', medium: 'secondary', low: 'outline' } as const

// The score comes with what made it: each risk factor with its weight, the
// AML and conflict blockers (each also counts towards the score), and the
// missing fields, so the reader sees why a file is high risk.
export function RiskCard({ evaluation }: { evaluation: IntakeEvaluation }) {
  // By place: a stored checklist may hold two items of one label, each open
  // item giving the same blocker text.
  const blockers = [
    ...evaluation.aml_blockers.map((b, i) => ({ key: `aml-${i}`, text: b })),
    ...evaluation.conflict_blockers.map((b, i) => ({ key: `conflict-${i}`, text: b })),
  ]
  return (
    <Card data-testid="intake-risk-card">
      <CardHeader>
        <CardTitle className="flex flex-wrap items-center gap-2">
          Risk assessment
          <Badge variant={scoreVariant[evaluation.score] ?? 'outline'} data-testid="intake-risk-score">{riskScoreLabels[evaluation.score] ?? codeLabel(evaluation.score)}</Badge>
          <span className="text-sm font-normal text-muted-foreground">({evaluation.numeric_score}/100)</span>
        </CardTitle>
      </CardHeader>
      <CardContent className="space-y-3 text-sm">
        <p>{evaluation.cdd_recommendation}</p>
        {evaluation.factors.length > 0 && (
          <div data-testid="intake-risk-factors">
            <p className="font-medium">Risk factors:</p>
            <ul className="list-disc space-y-1 pl-5">
              {evaluation.factors.map((f) => <li key={f.code}><span className="font-medium">{f.label}</span> (+{f.weight}) — {f.explanation}</li>)}
            </ul>
          </div>
        )}
        {blockers.length > 0 && (
          <div data-testid="intake-risk-blockers">
            <p className="font-medium">Blockers:</p>
            <ul className="list-disc space-y-1 pl-5">{blockers.map((b) => <li key={b.key}>{b.text}</li>)}</ul>
          </div>
        )}
        {evaluation.missing_required_fields.length > 0 && (
          <div>
            <p className="font-medium">Missing required fields:</p>
            <ul className="list-disc pl-5">{evaluation.missing_required_fields.map((m) => <li key={m}>{m}</li>)}</ul>
          </div>
        )}
      </CardContent>
    </Card>
  )
}

/**
 * The risk card, or, when the evaluation could not be made, that said with its
 * reason and "Try again" in its place: no card at all would read as no risk.
 */
export function RiskAssessment({ evaluation, failure, retrying, retry }: { evaluation: IntakeEvaluation | null; failure: unknown; retrying: boolean; retry: () => void }) {
  if (failure != null) {
    return <ReadFailedLine what="The risk assessment" error={failure} retrying={retrying} onRetry={retry} testId="intake-risk-unread"
      className="rounded-md border border-dashed p-3 text-destructive" />
  }
  return evaluation && <RiskCard evaluation={evaluation} />
}
