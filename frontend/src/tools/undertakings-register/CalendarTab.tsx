// The matter's calendar: the firm register's month, or the matter's own due dates.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { useSession } from '../../providers/ProfileProvider'
import { urApi } from './api'
import { useUrActions } from './actions'
import { UndertakingMonthCalendar, calendarKind, monthWindow, type CalendarItem } from './UndertakingMonthCalendar'
import { useUr } from './UrContext'
import { todayIso } from '../../lib/dates'
import { useReadFailureToast } from '../../lib/useReadFailure'

export default function CalendarTab() {
  const { matterId, detail } = useUr()
  const { open } = useUrActions()
  const session = useSession()
  const [month, setMonth] = useState(todayIso().slice(0, 7))
  const { first, last } = monthWindow(month, 'month')
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: !!session?.isMaster }
  const events = useQuery({
    queryKey: ['undertakings-register-calendar', matterId, first, last],
    queryFn: () => urApi.listCalendar({ start_date: first, end_date: last, status: null, include_reminders: true }, viewer),
  })
  // A firm calendar that could not be read is told; the matter's own dates still show.
  useReadFailureToast(events, 'Failed to load calendar')
  // The firm register's events of the month when it has any (the page says
  // so), else this matter's own due dates.
  const firm = events.data ?? []
  const items: CalendarItem[] = firm.length
    ? firm.map((e) => ({ date: e.event_date, u: e.undertaking, matterTitle: e.matter_title, kind: calendarKind(e.event_kind) }))
    : (detail?.undertakings ?? []).filter((u) => u.due_date).map((u) => ({ date: u.due_date!, u, matterTitle: 'This matter', kind: 'due' as const }))
  return (
    <div className="space-y-2">
      <h2 className="text-xl font-semibold">Calendar</h2>
      <p className="text-sm text-muted-foreground">Due dates for undertakings on this matter{firm.length ? ' and firm register' : ''}.</p>
      <UndertakingMonthCalendar weeks="month" month={month} onMonthChange={setMonth} events={items} onEventClick={open} />
    </div>
  )
}
