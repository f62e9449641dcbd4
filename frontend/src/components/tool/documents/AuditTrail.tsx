// What a History tab lists beneath its versions: the matter's audit trail,
// newest first as the tool answers it, each entry's action in words with its
// time, and what the tool adds of the entry.
import type { ReactNode } from 'react'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'

/** The fields every tool's audit entry carries. */
export interface AuditEntry {
  id: string
  action: string
  created_at: string
}

export interface AuditTrailProps<E extends AuditEntry> {
  /** The entries (none yet, or still loading: the card says there are none). */
  entries: readonly E[] | undefined
  /** The list's test id. */
  testId: string
  /** What an entry shows after its action and time. */
  detail?: (entry: E) => ReactNode
}

export default function AuditTrail<E extends AuditEntry>({ entries, testId, detail }: AuditTrailProps<E>) {
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
      <CardContent>
        {!entries?.length ? <p className="text-sm text-muted-foreground">No audit entries yet.</p> : (
          <ul className="divide-y" data-testid={testId}>
            {entries.map((a) => (
              <li key={a.id} className="py-1.5 text-sm">
                <span className="font-medium">{a.action.replace(/_/g, ' ')}</span> <span className="text-muted-foreground">{new Date(a.created_at).toLocaleString('en-IE')}</span>
                {detail?.(a)}
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
