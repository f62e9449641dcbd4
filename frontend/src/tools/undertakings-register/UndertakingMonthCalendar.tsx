// A month grid from Monday to Sunday with up to three events a day, shared by
// the matter's calendar tab and the firm calendar.
import { Button } from '../../components/ui/button'
import { monthGrid, monthHeadingIE, storedDay, todayIso } from '../../lib/dates'
import type { Undertaking } from './api'
import { TrafficLightDot } from './UndertakingList'

export interface CalendarItem {
  date: string
  u: Undertaking
  matterTitle: string
  /** Whether the date is the undertaking's due date or only its reminder. */
  kind: CalendarKind
}

export type CalendarKind = 'due' | 'reminder'

// A reminder date must never be taken for the date the undertaking falls due,
// so each event says which it is, in its hover text and its spoken name.
const kindWord: Record<CalendarKind, string> = { due: 'Due', reminder: 'Reminder' }

/**
 * The day ("yyyy-MM-dd") an event falls on: the day its stored date names, as
 * the register reads it when it puts the event in the month ("2026-3-5" is
 * the 5th of March); other text, such as a time stamp, by its first ten characters.
 */
export function eventDay(date: string): string {
  return storedDay(date) ?? date.slice(0, 10)
}

/** The event's kind as the register answers it: anything but a reminder is a due date. */
export function calendarKind(eventKind: string): CalendarKind {
  return eventKind === 'reminder' ? 'reminder' : 'due'
}


/**
 * How many weeks a month grid holds: always six, so the firm calendar keeps
 * its height from month to month, or only the weeks that hold the month (the
 * Monday on or before its first day to the Sunday on or after its last), as
 * the matter's calendar tab shows it.
 */
export type MonthWeeks = 'six' | 'month'

/**
 * The days shown for a month ("yyyy-MM") from the Monday on or before its
 * first day, and the month's own first and last days (what the calendar
 * asks the register for).
 */
export function monthWindow(month: string, weeks: MonthWeeks = 'six'): { start: string; end: string; days: string[]; first: string; last: string } {
  const fitted = monthGrid(month)
  const [y, m, d] = fitted[0].split('-').map(Number)
  const days = weeks === 'month' ? fitted : Array.from({ length: 42 }, (_, k) => new Date(Date.UTC(y, m - 1, d + k)).toISOString().slice(0, 10))
  const [my, mm] = month.split('-').map(Number)
  const last = new Date(Date.UTC(my, mm, 0)).toISOString().slice(0, 10)
  return { start: days[0], end: days[days.length - 1], days, first: `${month}-01`, last }
}

export function shiftMonth(month: string, by: number): string {
  const [y, m] = month.split('-').map(Number)
  const d = new Date(Date.UTC(y, m - 1 + by, 1))
  return d.toISOString().slice(0, 7)
}

export function UndertakingMonthCalendar({ events, month, onMonthChange, onEventClick, weeks = 'six' }: { events: CalendarItem[]; month: string; onMonthChange: (m: string) => void; onEventClick: (u: Undertaking) => void; weeks?: MonthWeeks }) {
  const { days } = monthWindow(month, weeks)
  const today = todayIso()
  const [y, m] = month.split('-').map(Number)
  return (
    <div data-testid="ur-calendar">
      <div className="mb-2 flex items-center justify-between">
        <Button size="sm" variant="outline" aria-label="Previous month" onClick={() => onMonthChange(shiftMonth(month, -1))}>‹</Button>
        <p className="font-medium">{monthHeadingIE(y, m)}</p>
        <Button size="sm" variant="outline" aria-label="Next month" onClick={() => onMonthChange(shiftMonth(month, 1))}>›</Button>
      </div>
      <div className="grid grid-cols-7 gap-1 text-xs">
        {['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].map((d) => <div key={d} className="text-center font-medium">{d}</div>)}
        {days.map((day) => {
          const here = events.filter((i) => eventDay(i.date) === day)
          return (
            <div key={day} data-testid="ur-calendar-day" className={`min-h-16 rounded border p-1 ${day === today ? 'ring-2 ring-primary' : ''} ${day.slice(0, 7) !== month ? 'bg-muted/40 text-muted-foreground' : ''}`}>
              <div>{Number(day.slice(8))}</div>
              {here.slice(0, 3).map((i, k) => (
                <button key={k} type="button" data-kind={i.kind} title={`${kindWord[i.kind]}: ${i.matterTitle} — ${i.u.title}`} className="flex w-full items-center gap-1 truncate text-left" onClick={() => onEventClick(i.u)}>
                  <TrafficLightDot u={i.u} hollow={i.kind === 'reminder'} /> <span className="truncate"><span className="sr-only">{kindWord[i.kind]}: </span>{i.u.title || 'Untitled'}</span>
                </button>
              ))}
              {here.length > 3 && <div>+{here.length - 3} more</div>}
            </div>
          )
        })}
      </div>
    </div>
  )
}
