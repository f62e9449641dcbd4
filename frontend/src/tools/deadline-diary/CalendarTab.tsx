// The matter's calendar: its calendar entries for the month shown (else its
// dated deadlines), with the firm's court vacation days.
import { useState } from 'react'
import { useNavigate } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { ddApi } from './api'
import { ddKeys, useDd } from './DdContext'
import { deadlineRiskLevel, eventOfEntry, monthGrid, TOOL_ID, vacationEvent, type DiaryCalendarEvent } from './model'
import { DiaryCalendar, SettingsUnread } from './Pieces'
import { todayIso } from '../../lib/dates'
import { errorText } from '../../lib/errorText'

export default function CalendarTab() {
  const { matterId, matter, detail, viewer } = useDd()
  const navigate = useNavigate()
  const [date, setDate] = useState(todayIso())
  const [month, setMonth] = useState(date.slice(0, 7))
  const first = `${month}-01`
  const last = new Date(Date.UTC(Number(month.slice(0, 4)), Number(month.slice(5, 7)), 0)).toISOString().slice(0, 10)
  // Cached by the filter sent, as every calendar read of the diary is keyed.
  const filter = { start_date: first, end_date: last, status: null, include_reminders: true, matter_id: matterId }
  const entries = useQuery({
    queryKey: ['deadline-diary-calendar', viewer?.viewerProfileId, viewer?.viewerIsMaster, filter],
    queryFn: () => ddApi.listCalendar(filter, viewer!),
    enabled: !!viewer,
  })
  const settings = useQuery({ queryKey: ddKeys.settings, queryFn: ddApi.getSettings, retry: false })
  let events: DiaryCalendarEvent[] = (entries.data ?? []).map((e) => eventOfEntry(e))
  if (!events.length && detail)
    events = detail.deadlines.filter((d) => d.due_date).map((d) => ({
      date: d.due_date!, matterId, matterTitle: matter?.title ?? '', matterReference: matter?.reference ?? null, deadlineId: d.id,
      title: d.title || 'Untitled', category: d.category, priority: d.priority, status: d.status, risk: deadlineRiskLevel(d),
      critical: d.is_critical_path, kind: 'due',
    }))
  const grid = monthGrid(month)
  const vacations = (settings.data?.court_vacation_days ?? []).filter((v) => v.date >= grid[0] && v.date <= grid[grid.length - 1]).map(vacationEvent)
  return (
    <div className="space-y-4" data-testid="dd-calendar-tab">
      <h2 className="text-xl font-semibold">Calendar</h2>
      {/* The court vacation days come with the settings: a failed read is said, the calendar still drawn. */}
      {settings.isError && <SettingsUnread reason={errorText(settings.error, 'The settings could not be read.')} missing="court vacation days are not shown" onRetry={() => void settings.refetch()} />}
      <DiaryCalendar month={month} onMonthChange={setMonth} selectedDate={date} onSelectedDateChange={setDate} events={[...events, ...vacations]}
        onEventClick={(e) => { if (e.matterId) navigate(`/matters/${e.matterId}/deadlines?tool=${TOOL_ID}&id=${encodeURIComponent(e.deadlineId)}`) }} />
    </div>
  )
}
