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

export function RemindersTab({ matterId, detail, evaluation }: { matterId: string; detail: SddDetail; evaluation: SddEvaluation | null }) {
  const rows = reminderRows(evaluation?.action_required ?? [], detail)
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
          {rows.length === 0 ? <p className="text-sm text-muted-foreground">No pending actions.</p> : (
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
