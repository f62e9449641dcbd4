// One list of undertakings with their traffic lights, as the overview, the
// undertakings tab and the practice register show them.
import { dateIE } from '../../lib/dates'
import { Button } from '../../components/ui/button'
import type { Undertaking } from './api'
import { directionLabel, lightLabel, statusLabel, undertakingTrafficLight, type Light } from './model'

const lightClass: Record<Light, string> = { green: 'bg-emerald-500', amber: 'bg-amber-500', red: 'bg-red-600' }
// A ring of the light's colour: the calendar's mark for a reminder date, beside the filled dot of a due date.
const ringClass: Record<Light, string> = { green: 'border-2 border-emerald-500', amber: 'border-2 border-amber-500', red: 'border-2 border-red-600' }

// A status reads by its colour at a glance; one the register does not know keeps a plain badge.
const statusClass: Record<string, string> = {
  draft: 'bg-muted text-muted-foreground', active: 'bg-blue-100 text-blue-800', pending_fulfilment: 'bg-amber-100 text-amber-800',
  fulfilled: 'bg-emerald-100 text-emerald-800', breached: 'bg-red-100 text-red-800', discharged: 'bg-slate-100 text-slate-800',
  waived: 'bg-slate-100 text-slate-800', expired: 'bg-orange-100 text-orange-800',
}

// Small in the lists' rows, medium on its own (the calendar, the entry form).
const dotSize = { small: 'size-2.5', medium: 'size-3' } as const

export function TrafficLightDot({ u, size = 'medium', hollow = false }: { u: Undertaking; size?: keyof typeof dotSize; hollow?: boolean }) {
  const light = undertakingTrafficLight(u)
  return <span role="img" aria-label={`Traffic light ${lightLabel[light]}`} title={lightLabel[light]} className={`inline-block shrink-0 rounded-full ${dotSize[size]} ${hollow ? ringClass[light] : lightClass[light]}`} />
}

export interface ListRow {
  u: Undertaking
  /** The practice register's extra line: matter title and reference. */
  matter?: string
}

export function UndertakingList({ rows, onOpen, onBreach, empty, register = false }: {
  rows: ListRow[]
  onOpen: (u: Undertaking) => void
  onBreach: (u: Undertaking) => void
  empty: string
  register?: boolean
}) {
  if (!rows.length) return <p className="text-sm text-muted-foreground">{empty}</p>
  return (
    // The register's rows, from many matters, sit in a frame of their own.
    <ul className={register ? 'divide-y rounded-md border' : 'divide-y'} data-testid="ur-list">
      {rows.map(({ u, matter }) => (
        <li key={`${u.matter_id}-${u.id}`} data-testid="ur-row" className={`flex flex-wrap items-center gap-2 py-2 text-sm ${register ? 'px-3' : ''}`}>
          <TrafficLightDot u={u} size="small" />
          <span className={`rounded border px-1.5 text-xs ${statusClass[u.status] ?? ''}`} data-testid="ur-status">{statusLabel(u.status)}</span>
          <span className="text-xs uppercase text-muted-foreground">{directionLabel(u.direction)}</span>
          {register && u.chase_required && <span className="rounded bg-red-100 px-1.5 text-xs text-red-800">Chase</span>}
          <button type="button" className="flex-1 text-left font-medium hover:underline" onClick={() => onOpen(u)}>
            {u.title || 'Untitled undertaking'}
          </button>
          <span className="text-muted-foreground">
            {register ? `${matter ?? ''}${u.counterparty ? ` · ${u.counterparty}` : ''}` : u.counterparty || '—'}
          </span>
          {u.due_date && <span className="text-muted-foreground">Due {dateIE(u.due_date)}</span>}
          <Button size="sm" variant="outline" onClick={() => onOpen(u)}>{register ? 'Open entry' : 'Edit'}</Button>
          {!['breached', 'fulfilled', 'discharged', 'waived'].includes(u.status) && (
            <Button size="sm" variant="outline" className={register ? 'text-destructive' : undefined} onClick={() => onBreach(u)}>{register ? 'Mark breached' : 'Breach'}</Button>
          )}
        </li>
      ))}
    </ul>
  )
}
