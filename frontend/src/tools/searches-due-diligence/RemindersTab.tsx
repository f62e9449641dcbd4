// Reminders: the evaluation's actions with their due dates, overdue first.
import { codeLabel } from '../../lib/codeLabel'
import { dateIE, datesInTextIE } from '../../lib/dates'
import { Link } from 'react-router-dom'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import type { SddDetail, SddEvaluation } from './api'
import { actionKindLabel, reminderRows } from './rules'
import { tabHref } from './parts'
import { errorText } from '../../lib/errorText'

// The list comes from the evaluation: until it has answered (or when it could
// not be made) the tab must not claim there is nothing to chase.
// `reminderDays` is the settings' interval for a search without a turnaround
// of its own (null while the settings are read: such a search shows no due date).
export function RemindersTab({ matterId, detail, evaluation, evaluationError = null, reminderDays }: {
  matterId: string; detail: SddDetail; evaluation: SddEvaluation | null; evaluationError?: unknown; reminderDays: number | null
}) {
  const rows = reminderRows(evaluation?.action_required ?? [], detail, reminderDays)
  const overdue = rows.filter((r) => r.overdue).length
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Reminders</h2>
        <p className="text-sm text-muted-foreground">Chase providers and track follow-up dates for outstanding searches</p>
      </div>
      <Card>
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-base">Action reminders {overdue > 0 && <Badge variant="destructive">{overdue} overdue</Badge>}</CardTitle>
          <CardDescription>Derived from evaluation — overdue ordered searches and results awaiting review.</CardDescription>
        </CardHeader>
        <CardContent>
          {!evaluation ? (
            evaluationError ? (
              <p role="alert" className="text-sm text-destructive">Reminders could not be worked out: {errorText(evaluationError, 'Failed to evaluate the searches')}</p>
            ) : <p className="text-sm text-muted-foreground">Loading reminders…</p>
          ) : rows.length === 0 ? <p className="text-sm text-muted-foreground">No pending actions.</p> : (
            <ul className="space-y-2">
              {rows.map(({ item, due, overdue: late }, i) => (
                <li key={`${item.kind}-${item.search_key}-${item.finding_id}-${i}`} data-testid="sdd-reminder">
                  <Link to={tabHref(matterId, item.finding_id ? 'findings' : 'checklist')}
                    className={cn('block rounded-md border p-3 text-sm hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring', late && 'border-destructive bg-destructive/5')}>
                    <p className="font-medium">{item.title}</p>
                    <p className="text-muted-foreground">{datesInTextIE(item.message)}</p>
                    <p className="mt-1 flex flex-wrap items-center gap-2 text-xs">
                      {due && <span>Due {dateIE(due)}{late ? ' · Overdue' : ''}</span>}
                      <Badge variant="outline">{actionKindLabel(item.kind)}</Badge>
                      <Badge variant="secondary">{codeLabel(item.severity)}</Badge>
                    </p>
                  </Link>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
