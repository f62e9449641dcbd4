// What a History tab lists beneath its versions: the matter's audit trail,
// newest first as the tool answers it, each entry's action in words with its
// time, its stored details in words (never as JSON), and what the tool adds
// of the entry.
import { useEffect, type ReactNode } from 'react'
import { useQuery, type QueryKey } from '@tanstack/react-query'
import { toast } from 'sonner'
import { codeLabel } from '../../../lib/codeLabel'
import { errorText } from '../../../lib/errorText'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'
import { dateTimeIE } from '../../../lib/dates'

/** The fields every tool's audit entry carries. */
export interface AuditEntry {
  id: string
  action: string
  created_at: string
  /** The entry's stored details (a JSON object), shown in words. */
  details_json?: string | null
}

export interface AuditTrailProps<E extends AuditEntry> {
  /** The entries; `undefined` while the trail has not answered, when the card claims no empty trail. */
  entries: readonly E[] | undefined
  /** The list's test id. */
  testId: string
  /** What an entry shows after its action and time. */
  detail?: (entry: E) => ReactNode
  /** The tool's own label for a stored value ("Fulfilled" for a status "fulfilled"), as its screens show it. */
  valueLabel?: ValueLabel
  /** Why the trail could not be read, if it could not: said in a toast, and the card claims no empty trail. */
  failed?: unknown
}

/**
 * A matter's audit trail for a History tab, read again each time the tab
 * opens: a trail kept from an earlier visit would lack what was generated or
 * saved since.
 */
export function useAuditLog<E extends AuditEntry>(queryKey: QueryKey, read: () => Promise<E[]>) {
  return useQuery({ queryKey, queryFn: read, refetchOnMount: 'always' })
}

/** A tool's label for the value a details key holds, or nothing to show it in words of its own. */
export type ValueLabel = (key: string, value: string) => string | undefined

export default function AuditTrail<E extends AuditEntry>({ entries, testId, detail, valueLabel, failed }: AuditTrailProps<E>) {
  // A trail that could not be read would otherwise pass for an empty one.
  useEffect(() => {
    if (failed) toast.error(errorText(failed, 'Failed to load audit trail'))
  }, [failed])
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Audit trail</CardTitle></CardHeader>
      <CardContent>
        {entries === undefined || (failed && !entries.length) ? null : !entries.length ? <p className="text-sm text-muted-foreground">No audit entries yet.</p> : (
          <ul className="divide-y" data-testid={testId}>
            {entries.map((a) => {
              const words = auditDetailsText(a.details_json, valueLabel)
              return (
                <li key={a.id} className="py-1.5 text-sm">
                  <span className="font-medium">{codeLabel(a.action)}</span> — <span className="text-muted-foreground">{dateTimeIE(a.created_at)}</span>
                  {words && <span className="block text-xs text-muted-foreground" data-testid="audit-details">{words}</span>}
                  {detail?.(a)}
                </li>
              )
            })}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}

/**
 * An entry's stored details (a JSON object) as a line a reader takes in:
 * its title first, then each plain value under its name in words. Record
 * ids and nested structures are left out: they mean nothing on a screen.
 * A stored code takes the tool's label for it, else reads as words. A text
 * that is not a JSON object is shown as it is.
 */
export function auditDetailsText(details: string | null | undefined, valueLabel?: ValueLabel): string {
  if (!details?.trim()) return ''
  let value: unknown
  try {
    value = JSON.parse(details)
  } catch {
    return details
  }
  if (!value || typeof value !== 'object' || Array.isArray(value)) return typeof value === 'string' ? value : ''
  const parts: string[] = []
  const record = value as Record<string, unknown>
  if (typeof record.title === 'string' && record.title.trim()) parts.push(record.title.trim())
  for (const [key, v] of Object.entries(record)) {
    if (key === 'title' || key === 'id' || key.endsWith('_id') || key.endsWith('Id')) continue
    if (typeof v === 'string' && v.trim()) parts.push(`${codeLabel(key)}: ${valueLabel?.(key, v.trim()) ?? v.trim()}`)
    else if (typeof v === 'number' && Number.isFinite(v)) parts.push(`${codeLabel(key)}: ${v}`)
    else if (typeof v === 'boolean') parts.push(`${codeLabel(key)}: ${v ? 'yes' : 'no'}`)
  }
  return parts.join(' · ')
}

/**
 * The title that names the item an entry is about (a deadline, an
 * undertaking), for the line a History tab adds beneath it: the item's title
 * while it is live (`liveTitle`), else the title its trail's "create" entry
 * holds, which is all that names it once it is deleted (its later entries
 * carry no title). A "create" entry shows the title it holds in its details
 * line, so it is named there once, live or deleted; only one whose details
 * hold no title takes the live title. None for an entry naming no item
 * (`itemOf`).
 */
export function entryItemTitle<E extends AuditEntry>(
  entries: readonly E[] | undefined,
  entry: E,
  itemOf: (e: E) => string | null | undefined,
  liveTitle: (id: string) => string | undefined,
): string | undefined {
  const id = itemOf(entry)
  if (!id) return undefined
  if (entry.action === 'create') return createdTitle(entry) === undefined ? liveTitle(id) : undefined
  const live = liveTitle(id)
  if (live !== undefined) return live
  const made = entries?.find((a) => itemOf(a) === id && a.action === 'create')
  return made && createdTitle(made)
}

/** The title an entry's details hold, as its details line shows it; none when blank or unreadable. */
function createdTitle(entry: AuditEntry): string | undefined {
  if (!entry.details_json) return undefined
  try {
    const title: unknown = JSON.parse(entry.details_json)?.title
    return typeof title === 'string' && title.trim() ? title.trim() : undefined
  } catch {
    return undefined
  }
}
