// The diary's shared display pieces: the risk badge, the deadline list (a
// matter's, or the firm's entries), the critical-path list, the calendar
// grid with its month, week and day views, and a failed settings read.
import { dateIE, todayIso } from '../../lib/dates'
import { useState } from 'react'
import type { UseQueryResult } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Switch } from '../../components/ui/switch'
import { cn } from '../../lib/cn'
import { blankAsNull } from '../../lib/blankAsNull'
import { useReadFailure } from '../../lib/useReadFailure'
import type { CriticalPathEntry, Deadline, DiaryEntry, RiskLevel } from './api'
import {
  addDays, categoryLabel, deadlineRiskLevel, eventsByDay, monthGrid, riskColours, riskLabel, riskLevels, sourceLabel, statusLabel,
  TOOL_ID, type DiaryCalendarEvent,
} from './model'
import { reasonToast } from './DdContext'

export function RiskLevelBadge({ risk }: { risk: RiskLevel }) {
  return <span data-risk={risk} className={cn('inline-flex items-center rounded-full border px-2 py-0.5 text-xs font-semibold', riskColours[risk])}>{riskLabel(risk)}</span>
}

function DeadlineBadges({ d }: { d: Deadline }) {
  return (
    <span className="flex flex-wrap items-center gap-1">
      <RiskLevelBadge risk={deadlineRiskLevel(d)} />
      <Badge variant="outline">{statusLabel(d.status)}</Badge>
      {/* Only a deadline kept in step with another tool is badged by its source. */}
      {d.source_type === 'auto' && <Badge variant="secondary">{sourceLabel(d.source_type)}</Badge>}
      {d.is_critical_path && <Badge variant="destructive">Critical path</Badge>}
    </span>
  )
}

export function MatterDeadlineList({ deadlines, selectedId, onSelect }: { deadlines: Deadline[]; selectedId?: string | null; onSelect: (d: Deadline) => void }) {
  if (!deadlines.length) return <p className="text-sm text-muted-foreground">No deadlines recorded yet.</p>
  return (
    <ul className="space-y-1" data-testid="dd-deadline-list">
      {deadlines.map((d) => (
        <li key={d.id}>
          <button type="button" onClick={() => onSelect(d)}
            className={cn('w-full rounded-md border p-2 text-left text-sm hover:bg-muted focus-visible:outline focus-visible:outline-2', selectedId === d.id && 'border-primary bg-muted')}>
            <DeadlineBadges d={d} />
            <span className="mt-1 block font-medium">{d.title || 'Untitled deadline'}</span>
            <span className="block text-xs text-muted-foreground">{categoryLabel(d.category)}{d.due_date ? ` · Due ${dateIE(d.due_date)}` : ''}</span>
          </button>
        </li>
      ))}
    </ul>
  )
}

export function DiaryEntryList({ diaryEntries }: { diaryEntries: DiaryEntry[] }) {
  if (!diaryEntries.length) return <p className="text-sm text-muted-foreground">No deadlines match the current filters.</p>
  return (
    <ul className="divide-y" data-testid="dd-firm-list">
      {diaryEntries.map((e) => (
        <li key={`${e.matter_id}-${e.deadline.id}`} className="flex items-start justify-between gap-2 py-2 text-sm">
          <div>
            <DeadlineBadges d={e.deadline} />
            <p className="mt-1 font-medium">{e.deadline.title || 'Untitled deadline'}</p>
            <p className="text-xs text-muted-foreground">
              {e.matter_title}{blankAsNull(e.matter_reference) ? ` (${e.matter_reference})` : ''}{e.property_address ? ` · ${e.property_address}` : ''}
              {' · '}{categoryLabel(e.deadline.category)}{e.deadline.due_date ? ` · Due ${dateIE(e.deadline.due_date)}` : ''}{e.is_overdue ? ' · Overdue' : ''}
            </p>
          </div>
          <Link className="shrink-0 text-sm underline" to={`/matters/${e.matter_id}?tool=${TOOL_ID}`}>Open case</Link>
        </li>
      ))}
    </ul>
  )
}

/**
 * The critical path as its read answered it: empty only once the read said
 * so; while it is read, or when it failed (told in a toast), it claims nothing.
 */
export function CriticalPathList({ path, showMatterLink = true }: { path: UseQueryResult<CriticalPathEntry[]>; showMatterLink?: boolean }) {
  useReadFailure(path, (err) => reasonToast('Failed to load the critical path', err))
  const entries = path.data ?? []
  if (!entries.length) return path.isSuccess ? <p className="text-sm text-muted-foreground">No critical path deadlines recorded.</p> : null
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Critical path</CardTitle></CardHeader>
      <CardContent>
        <ol className="divide-y" data-testid="dd-critical-path">
          {entries.map((e) => (
            <li key={e.deadline.id} className="flex items-start justify-between gap-2 py-2 text-sm">
              <div>
                <span className="flex items-center gap-2"><RiskLevelBadge risk={deadlineRiskLevel(e.deadline)} /><span className="text-xs">{e.dependency_count} dependencies</span></span>
                <p className="mt-1 font-medium">{e.deadline.title || 'Untitled deadline'}</p>
                <p className="text-xs text-muted-foreground">
                  {e.matter_title}{blankAsNull(e.matter_reference) ? ` (${e.matter_reference})` : ''} · {categoryLabel(e.deadline.category)}
                  {e.deadline.due_date ? ` · Due ${dateIE(e.deadline.due_date)}` : ''}{e.days_until_due != null ? ` · ${e.days_until_due} days` : ''}
                </p>
              </div>
              {showMatterLink && <Link className="shrink-0 underline" to={`/matters/${e.matter_id}?tool=${TOOL_ID}`}>Open case</Link>}
            </li>
          ))}
        </ol>
      </CardContent>
    </Card>
  )
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December']
const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']
const SHORT_MONTHS = MONTHS.map((m) => m.slice(0, 3))
function parts(date: string) {
  const [y, m, d] = date.split('-').map(Number)
  return { y, m, d, dow: new Date(Date.UTC(y, m - 1, d)).getUTCDay() }
}
/** "Monday 2 June 2025". */
export function longDay(date: string) {
  const p = parts(date)
  return `${WEEKDAYS[p.dow]} ${p.d} ${MONTHS[p.m - 1]} ${p.y}`
}
/** "2 Jun 2025". */
export function shortDay(date: string) {
  const p = parts(date)
  return `${p.d} ${SHORT_MONTHS[p.m - 1]} ${p.y}`
}
/** "Mon 2", a week view's column heading. */
function weekdayAndDay(date: string) {
  const p = parts(date)
  return `${WEEKDAYS[p.dow].slice(0, 3)} ${p.d}`
}
function mondayOf(date: string) {
  return addDays(date, -((parts(date).dow + 6) % 7))
}

export type View = 'month' | 'week' | 'day'

const riskDot: Record<RiskLevel, string> = { low: 'bg-emerald-500', medium: 'bg-amber-500', high: 'bg-orange-500', critical: 'bg-red-600' }

/** One event in a month cell or a week column: its risk's dot and colours, and the deadline's title. */
function EventChip({ e, onEventClick, className }: { e: DiaryCalendarEvent; onEventClick: (e: DiaryCalendarEvent) => void; className?: string }) {
  return (
    <button type="button" title={`${e.matterTitle} — ${e.title}`} data-kind={e.kind} data-testid="dd-event-chip"
      className={cn('flex w-full items-center gap-1 rounded px-1 text-left', riskColours[e.risk], className)}
      onClick={(ev) => { ev.stopPropagation(); onEventClick(e) }}>
      <span aria-hidden="true" data-dot={e.risk} className={cn('size-1.5 shrink-0 rounded-full', riskDot[e.risk])} />
      <span className="truncate">{e.title}</span>
    </button>
  )
}

/** The deadlines of one day, each with its risk and a way into its file. */
export function DiaryEventList({ date, events, onEventClick }: { date: string; events: DiaryCalendarEvent[]; onEventClick: (e: DiaryCalendarEvent) => void }) {
  if (!events.length) return <p className="text-sm text-muted-foreground">No deadlines on {shortDay(date)}.</p>
  return (
    <ul className="divide-y" data-testid="dd-agenda">
      {events.map((e, k) => (
        <li key={k} className="flex items-start justify-between gap-2 py-2 text-sm">
          <div>
            <span className="flex flex-wrap gap-1"><RiskLevelBadge risk={e.risk} />
              {e.critical && <Badge variant="destructive">Critical path</Badge>}
              {e.kind === 'postponed' && <Badge variant="outline">Postponed</Badge>}
              {e.kind === 'court_vacation' && <Badge variant="secondary">Court vacation</Badge>}
            </span>
            <p className="mt-1 font-medium">{e.title}</p>
            <p className="text-xs text-muted-foreground">{[e.matterTitle, blankAsNull(e.matterReference), e.category.replace(/_/g, ' ')].filter(Boolean).join(' · ')}</p>
          </div>
          {e.matterId && <Button size="sm" variant="outline" onClick={() => onEventClick(e)}>Open file</Button>}
        </li>
      ))}
    </ul>
  )
}

/**
 * The calendar. The month shown ("yyyy-MM") and the selected day are kept
 * apart: paging the months leaves the selected day (and what follows it, such
 * as the hub's next two weeks) where it was, while selecting a day of another
 * month, or moving the week or the day, brings the month shown with it.
 */
export function DiaryCalendar({ month, onMonthChange, selectedDate, onSelectedDateChange, viewMode: givenView, onViewModeChange, events, onEventClick, premium = true }: {
  month: string; onMonthChange: (m: string) => void
  /** The selected day and the view, each held by the caller when given, else by the calendar (today; the month view). */
  selectedDate?: string; onSelectedDateChange?: (d: string) => void
  viewMode?: View; onViewModeChange?: (v: View) => void
  events: DiaryCalendarEvent[]; onEventClick: (e: DiaryCalendarEvent) => void
  /** Framed in a tinted gradient; false for a plain calendar. */
  premium?: boolean
}) {
  const today = todayIso()
  const [ownView, setOwnView] = useState<View>('month')
  const [ownDate, setOwnDate] = useState(today)
  const viewMode = givenView ?? ownView
  const date = selectedDate ?? ownDate
  const setViewMode = (v: View) => { setOwnView(v); onViewModeChange?.(v) }
  const pickDate = (d: string) => { setOwnDate(d); onSelectedDateChange?.(d) }
  const byDay = eventsByDay(events)
  const select = (day: string) => {
    pickDate(day)
    if (day.slice(0, 7) !== month) onMonthChange(day.slice(0, 7))
  }
  const showView = (v: View) => {
    setViewMode(v)
    // A week or a day is the selected day's: its month is the one read.
    if (v !== 'month' && date.slice(0, 7) !== month) onMonthChange(date.slice(0, 7))
  }
  const [my, mm] = month.split('-').map(Number)
  const days = viewMode === 'month' ? monthGrid(month) : viewMode === 'week' ? Array.from({ length: 7 }, (_, i) => addDays(mondayOf(date), i)) : [date]
  const inView = days.reduce((n, d) => n + (byDay.get(d)?.length ?? 0), 0)
  const period = viewMode === 'month' ? `${MONTHS[mm - 1]} ${my}` : viewMode === 'week' ? `Week of ${shortDay(mondayOf(date))}` : longDay(date)
  const step = (dir: number) => {
    if (viewMode === 'month') onMonthChange(new Date(Date.UTC(my, mm - 1 + dir, 1)).toISOString().slice(0, 7))
    else select(addDays(date, dir * (viewMode === 'week' ? 7 : 1)))
  }
  const agenda = byDay.get(date) ?? []
  return (
    <div className={cn('space-y-3', premium && 'rounded-xl border bg-gradient-to-br from-primary/5 via-card to-accent/30 p-3 shadow-sm')} data-testid="dd-calendar" data-premium={premium || undefined}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <p className="text-xs font-medium uppercase tracking-wide text-muted-foreground">Calendar</p>
          <h3 className="text-lg font-semibold" data-testid="dd-calendar-period">{period}</h3>
          <p className="text-sm text-muted-foreground" data-testid="dd-calendar-count">{inView} {inView === 1 ? 'item' : 'items'} in this view</p>
        </div>
        <div className="flex flex-wrap gap-1">
          {(['month', 'week', 'day'] as const).map((v) => (
            <Button key={v} size="sm" variant={viewMode === v ? 'default' : 'outline'} onClick={() => showView(v)}>{v[0].toUpperCase() + v.slice(1)}</Button>
          ))}
          <Button size="sm" variant="outline" onClick={() => select(today)}>Today</Button>
          <Button size="sm" variant="outline" aria-label="Previous" onClick={() => step(-1)}>‹</Button>
          <Button size="sm" variant="outline" aria-label="Next" onClick={() => step(1)}>›</Button>
        </div>
      </div>
      {viewMode === 'month' && (
        <div className="grid grid-cols-7 gap-1 text-xs">
          {['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].map((d) => <div key={d} className="text-center font-medium">{d}</div>)}
          {days.map((day) => {
            const here = byDay.get(day) ?? []
            return (
              // The day's number is the control that picks the day; the
              // whole cell answers a click too, so the items inside it stay
              // controls of their own rather than controls within a control.
              <div key={day} data-day={day} onClick={() => select(day)}
                className={cn('min-h-[104px] cursor-pointer rounded border p-1 sm:min-h-[118px]', day.slice(0, 7) !== month && 'bg-muted/40 text-muted-foreground')}>
                <div className="flex justify-between">
                  {/* Today's number is filled, the selected day's tinted. */}
                  <button type="button" aria-label={longDay(day)} data-today={day === today || undefined} data-selected={day === date || undefined}
                    className={cn('min-w-6 rounded-full px-1 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring',
                      day === today ? 'bg-primary font-semibold text-primary-foreground' : day === date && 'bg-primary/15 font-semibold text-primary')}
                    onClick={(ev) => { ev.stopPropagation(); select(day) }}>{Number(day.slice(8))}</button>
                  {here.length > 0 && <span>{here.length}<span className="sr-only">{here.length === 1 ? ' item' : ' items'}</span></span>}
                </div>
                {here.slice(0, 3).map((e, k) => <EventChip key={k} e={e} onEventClick={onEventClick} />)}
                {here.length > 3 && <div>+{here.length - 3} more</div>}
              </div>
            )
          })}
        </div>
      )}
      {viewMode === 'week' && (
        <div className="grid gap-2 sm:grid-cols-7">
          {days.map((day) => (
            <div key={day} className={cn('rounded border p-2 text-xs', day === date && 'bg-muted')} onClick={() => select(day)}>
              <p className="flex justify-between font-medium"><span data-testid="dd-week-heading">{weekdayAndDay(day)}</span>{(byDay.get(day)?.length ?? 0) > 0 && <span>{byDay.get(day)!.length}<span className="sr-only">{byDay.get(day)!.length === 1 ? ' item' : ' items'}</span></span>}</p>
              {(byDay.get(day) ?? []).map((e, k) => <EventChip key={k} e={e} onEventClick={onEventClick} className="mt-1" />)}
            </div>
          ))}
        </div>
      )}
      {/* The day view is the day's list itself; the other views add the selected day's agenda beneath. */}
      {viewMode === 'day' ? <DiaryEventList date={date} events={agenda} onEventClick={onEventClick} /> : (
        <Card data-testid="dd-day-agenda">
          <CardHeader><CardTitle className="text-base">Day agenda</CardTitle>
            <p className="text-sm text-muted-foreground">{longDay(date)} · {agenda.length ? `${agenda.length} ${agenda.length === 1 ? 'item' : 'items'}` : 'Nothing scheduled'}</p>
          </CardHeader>
          <CardContent>
            <DiaryEventList date={date} events={agenda} onEventClick={onEventClick} />
          </CardContent>
        </Card>
      )}
      <p className="flex flex-wrap items-center gap-1 text-xs"><span className="font-medium">Risk</span>{[...riskLevels].reverse().map(([k]) => <RiskLevelBadge key={k} risk={k} />)}</p>
    </div>
  )
}

/** A switch with its visible label (and an optional hint) beside it. */
export function SwitchRow({ id, label, hint, checked, onChange, disabled }: { id: string; label: string; hint?: string; checked: boolean; onChange: (v: boolean) => void; disabled?: boolean }) {
  return (
    <div className="flex items-start gap-3">
      <Switch id={id} label={label} checked={checked} onCheckedChange={onChange} disabled={disabled} />
      <div>
        <label htmlFor={id} className="text-sm font-medium">{label}</label>
        {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
      </div>
    </div>
  )
}

/**
 * A failed read of the diary settings, said with its reason and a way to read
 * again. `missing` names what the screen goes on without meanwhile.
 */
export function SettingsUnread({ reason, onRetry, missing, className }: { reason: string; onRetry: () => void; missing?: string; className?: string }) {
  return (
    <div className={cn('space-y-2 text-sm', className)} role="alert" data-testid="dd-settings-unread">
      <p className="text-destructive">Failed to load settings{missing ? ` — ${missing}` : ''}</p>
      <p className="text-muted-foreground">{reason}</p>
      <Button type="button" size="sm" variant="outline" onClick={onRetry}>Try again</Button>
    </div>
  )
}
