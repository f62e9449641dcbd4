// Pieces shared by the intake hub and wizard: the disclaimer and the risk card.
import { LegalDisclaimer } from '../../components/common'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import type { IntakeEvaluation } from './api'
import { INTAKE_DISCLAIMER } from './rules'

export function IntakeDisclaimer() {
  return <LegalDisclaimer text={INTAKE_DISCLAIMER} />
}

const scoreVariant = { high: 'destructive', medium: 'secondary', low: 'outline' } as const

export function RiskCard({ evaluation }: { evaluation: IntakeEvaluation }) {
  return (
    <Card data-testid="intake-risk-card">
      <CardHeader>
        <CardTitle className="flex flex-wrap items-center gap-2">
          Risk assessment
          <Badge variant={scoreVariant[evaluation.score] ?? 'outline'}>{evaluation.score}</Badge>
          <span className="text-sm font-normal text-muted-foreground">({evaluation.numeric_score}/100)</span>
        </CardTitle>
      </CardHeader>
      <CardContent className="space-y-3 text-sm">
        <p>{evaluation.cdd_recommendation}</p>
        {evaluation.factors.length > 0 && (
          <ul className="list-disc space-y-1 pl-5">
            {evaluation.factors.map((f) => <li key={f.code}>{f.explanation}</li>)}
          </ul>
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
