// The firm calendar at /tools/deadline-diary: every deadline, reminder and
// court vacation day the viewer may see, the firm figures, the calendar file
// for Google or Outlook, the firm lists and the diary cases.
import { useEffect, useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { Settings } from 'lucide-react'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { openerApi } from '../../api/opener'
import { showExportError } from '../../lib/exportErrors'
import { openOrReveal, writtenFileName } from '../../lib/browserDownload'
import type { Viewer } from '../../api/session'
import { SearchInput } from '../../components/common'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { TabBar } from '../../components/ui/tabs'
import { cn } from '../../lib/cn'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { ddApi, type CourtVacationDay, type DiaryFilter } from './api'
import { reasonToast } from './DdContext'
import {
  addDays, diaryCategoryLabels, DISCLAIMER, eventDay, eventOfEntry, monthGrid, priorities, sources, statuses, TOOL_ID, vacationEvent,
} from './model'
import { DiaryCalendar, CriticalPathList, DiaryEntryList, SettingsUnread, shortDay, SwitchRow } from './Pieces'
import { errorText } from '../../lib/errorText'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { addMonthsIso, storedDay, todayIso } from '../../lib/dates'
import { countIE } from '../../lib/plural'
import { caseOwnerProfileId } from '../../lib/caseOwner'
import { HubHero } from '../../components/tool/HubHero'

const GOOGLE_IMPORT_URL = 'https://calendar.google.com/calendar/r/settings/export'
const WEEKDAY_SHORT = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']
// No filter chosen yet: the list asks with every key of the filter, each text
// unset, so what it asked for is plain in the request itself.
const NO_FILTER: DiaryFilter = {
  status: null, category: null, priority: null, source_type: null, due_before: null, due_after: null,
  search: null, matter_id: null, assigned_profile_id: null, include_completed: false,
}

export default function DeadlineDiaryHub() {
  const { session, solicitorProfiles } = useProfile()
  const viewer = useMemo<Viewer | null>(() => (session ? { viewerProfileId: session.profileId, viewerIsMaster: session.isMaster } : null), [session])
  const queryClient = useQueryClient()
  const navigate = useNavigate()
  const today = todayIso()
  const [selectedDate, setSelectedDate] = useState(today)
  const [month, setMonth] = useState(today.slice(0, 7))
  const [filter, setFilter] = useState<DiaryFilter>(NO_FILTER)
  const [syncing, setSyncing] = useState(true)
  const [exporting, setExporting] = useState(false)
  const [listsOpen, setListsOpen] = useState(false)
  const [queue, setQueue] = useState<'today' | 'overdue' | 'week'>('today')
  const [search, setSearch] = useState('')
  const [vacations, setVacations] = useState<CourtVacationDay[]>([])
  // The court vacation days come with the settings: a failed read is said
  // over the calendar, which is still drawn, and can be tried again.
  const [settingsFailure, setSettingsFailure] = useState<string | null>(null)
  const [settingsAttempt, setSettingsAttempt] = useState(0)

  async function syncAll(announce: boolean) {
    setSyncing(true)
    try {
      await ddApi.syncAll()
      await queryClient.invalidateQueries({ queryKey: ['deadline-diary-list'] })
      if (announce) toast.success('Diary synced')
    } catch (err) {
      reasonToast('Sync failed', err)
    } finally {
      setSyncing(false)
    }
  }
  useEffect(() => {
    if (!viewer) return
    void syncAll(false)
  }, [viewer?.viewerProfileId])
  useEffect(() => {
    if (!viewer) return
    let live = true
    setSettingsFailure(null)
    ddApi.getSettings()
      .then((s) => { if (live) setVacations(s.court_vacation_days) })
      .catch((err) => { if (live) setSettingsFailure(errorText(err, 'The settings could not be read.')) })
    return () => { live = false }
  }, [viewer?.viewerProfileId, settingsAttempt])

  const ready = !!viewer && !syncing
  const v = viewer!
  const list = useQuery({ queryKey: ['deadline-diary-list', v?.viewerProfileId, v?.viewerIsMaster, filter], queryFn: () => ddApi.listDiary(filter, v), enabled: ready })
  const stats = useQuery({ queryKey: ['deadline-diary-dashboard-stats', v?.viewerProfileId, v?.viewerIsMaster], queryFn: () => ddApi.getDashboardStats(v), enabled: ready })
  const found = useQuery({ queryKey: ['deadline-diary-search', search, v?.viewerProfileId, v?.viewerIsMaster], queryFn: () => ddApi.searchDeadlines(search, v), enabled: ready && search.trim().length >= 2 })
  const grid = monthGrid(month)
  const calendar = useQuery({
    queryKey: ['deadline-diary-calendar', v?.viewerProfileId, v?.viewerIsMaster, { start: grid[0], end: grid[grid.length - 1] }],
    queryFn: () => ddApi.listCalendar({ start_date: grid[0], end_date: grid[grid.length - 1], status: null, include_reminders: true, matter_id: null }, v),
    enabled: ready,
  })
  const critical = useQuery({ queryKey: ['deadline-diary-critical-path', v?.viewerProfileId, v?.viewerIsMaster, null], queryFn: () => ddApi.getCriticalPath(null, v), enabled: ready && listsOpen })

  const entries = list.data ?? []
  // The queues are counted from the diary list: until it is read, or when it
  // could not be, a count is a dash, never a 0 that says nothing is due.
  const counted = (shown: readonly unknown[]) => (list.isSuccess ? String(shown.length) : '—')
  // The lists drawn from the diary list say what its read answered: nothing
  // while it is read, and a refusal in words with "Try again", never the
  // empty list's wording, which would read as nothing in the diary.
  const listed = (shown: typeof entries, testId: string) => (list.isError ? <StatusReadFailed what="The diary items" query={list} testId={testId} />
    : list.isSuccess ? <DiaryEntryList diaryEntries={shown} />
    : <p role="status" className="text-sm text-muted-foreground">Loading…</p>)
  // A due date is the day it names ("2026-3-2" is 2 March), as the back end reads it.
  const dueDay = (e: (typeof entries)[number]) => storedDay(e.deadline.due_date)
  const dueToday = entries.filter((e) => e.deadline.status === 'pending' && dueDay(e) === today)
  const overdue = entries.filter((e) => e.is_overdue)
  const week = entries.filter((e) => { const day = dueDay(e); return e.deadline.status === 'pending' && day !== null && day >= today && day <= addDays(today, 7) })
  const events = [
    ...(calendar.data ?? []).map((e) => eventOfEntry(e)),
    ...vacations.filter((d) => d.date >= grid[0] && d.date <= grid[grid.length - 1]).map(vacationEvent),
  ]
  // The next two weeks run from the selected day, which may lie near the end
  // of the weeks the grid reads, or outside them once the months are paged:
  // then the window is read for itself, so a deadline due after the grid's
  // last Sunday is still listed as upcoming.
  const windowEnd = addDays(selectedDate, 13)
  const beyondGrid = selectedDate < grid[0] || windowEnd > grid[grid.length - 1]
  const ahead = useQuery({
    queryKey: ['deadline-diary-calendar', v?.viewerProfileId, v?.viewerIsMaster, { start: selectedDate, end: windowEnd }],
    queryFn: () => ddApi.listCalendar({ start_date: selectedDate, end_date: windowEnd, status: null, include_reminders: true, matter_id: null }, v),
    enabled: ready && beyondGrid,
  })
  const aheadEvents = beyondGrid ? (ahead.data ?? []).map((e) => eventOfEntry(e)) : events
  // By the day each event falls on, as the grid places it: a date written
  // without leading zeros would otherwise sort and compare out of its place.
  const upcoming = aheadEvents.map((e) => ({ e, day: eventDay(e) }))
    .filter(({ e, day }) => e.kind !== 'court_vacation' && day >= selectedDate && day <= windowEnd)
    .sort((a, b) => a.day.localeCompare(b.day)).slice(0, 12)

  async function exportForGoogle() {
    if (!viewer) return
    setExporting(true)
    try {
      // A year back by the calendar, kept in its month: from a 29 February
      // the file starts on the 28th, never on 1 March past a day of deadlines.
      const r = await ddApi.exportFirmIcs(viewer, addMonthsIso(today, -12), addDays(today, 730))
      toast.success('Google-ready calendar saved', { description: writtenFileName(r.path), duration: 8000 })
      void openOrReveal(r.path, 'firm calendar (.ics)')
    } catch (err) {
      showExportError(err, 'Calendar export failed')
    } finally {
      setExporting(false)
    }
  }

  const d = stats.data
  return (
    <div className="space-y-4" data-testid="dd-firm-calendar">
      <HubHero toolId={TOOL_ID} glow eyebrow="Firm calendar" heading="Calendar"
        description="Every deadline, reminder, and court vacation across your clients — one premium diary you can open here or merge into Google Calendar."
        actions={<>
          <Button disabled={exporting || !viewer} onClick={() => void exportForGoogle()}>{exporting ? 'Exporting…' : 'Export for Google'}</Button>
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}><Settings aria-hidden="true" />Settings</Link>
          <Button variant="outline" disabled={syncing} onClick={() => void syncAll(true)}>{syncing ? 'Syncing…' : 'Sync all'}</Button>
        </>} />
      {d && stats.isSuccess && (
        <div className="grid grid-cols-3 gap-2 md:grid-cols-6">
          {([['Total', d.diary.total, false], ['Pending', d.diary.pending, false], ['Overdue', d.diary.overdue, d.diary.overdue > 0],
            ['Today', d.diary.due_today, false], ['This week', d.diary.due_this_week, false], ['High risk', d.high_risk, false]] as Array<[string, number, boolean]>).map(([label, n, alarm]) => (
            <Card key={label}><CardContent className="p-3"><p className="text-xs text-muted-foreground">{label}</p><p className={cn('text-xl font-semibold', alarm && 'text-red-700')}>{countIE(n)}</p></CardContent></Card>
          ))}
        </div>
      )}
      {/* The figures are drawn once read; a refused read is said in their place. */}
      {stats.isError ? <StatusReadFailed what="The diary figures" query={stats} testId="dd-hub-figures-failed" /> : null}
      <p className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">{DISCLAIMER}</p>
      {settingsFailure !== null && <SettingsUnread reason={settingsFailure} missing="court vacation days are not shown" onRetry={() => setSettingsAttempt((n) => n + 1)} />}
      <div className="grid gap-4 xl:grid-cols-[1fr_300px]" data-testid="dd-hub-columns">
        <DiaryCalendar month={month} onMonthChange={setMonth} selectedDate={selectedDate} onSelectedDateChange={setSelectedDate} events={events}
          onEventClick={(e) => { if (e.matterId && e.kind !== 'court_vacation') navigate(`/matters/${e.matterId}?tool=${TOOL_ID}`) }} />
        <div className="space-y-4">
          <Card>
            <CardHeader><CardTitle className="text-base">Merge with Google</CardTitle></CardHeader>
            <CardContent className="space-y-2 text-sm">
              <p>Export produces a standard <strong>.ics</strong> file (RFC 5545) that Google Calendar, Outlook, and Apple Calendar all accept.</p>
              <ol className="list-decimal pl-5" data-testid="dd-merge-steps">
                <li>Click <strong>Export for Google</strong> — the file is saved to your firm export folder.</li>
                <li>In Google Calendar: <strong>Settings → Import &amp; export → Import</strong></li>
                <li>Choose the <strong>.ics</strong> file and the calendar to merge into.</li>
              </ol>
              <Button size="sm" variant="outline" className="w-full" disabled={exporting || !viewer} onClick={() => void exportForGoogle()}>{exporting ? 'Exporting…' : 'Download firm .ics'}</Button>
              <p><a className="underline" href={GOOGLE_IMPORT_URL} target="_blank" rel="noreferrer" onClick={(e) => { e.preventDefault(); void openerApi.openUrl(GOOGLE_IMPORT_URL).catch((err) => reasonToast('Could not open the address', err)) }}>Open Google Calendar import</a></p>
              <p className="text-xs text-muted-foreground">Re-export after major diary changes and import again (or import into a dedicated “Tollbrae” calendar for a clean merge). Live two-way sync is not required for day-to-day use.</p>
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle className="text-base">Next 2 weeks</CardTitle><p className="text-xs text-muted-foreground">From {shortDay(selectedDate).replace(/ \d{4}$/, '')}</p></CardHeader>
            <CardContent>
              {!upcoming.length ? <p className="text-sm text-muted-foreground">Nothing upcoming.</p> : (
                <ul className="divide-y text-sm" data-testid="dd-next-two-weeks">
                  {upcoming.map(({ e, day }, k) => {
                    const [y, m, date] = day.split('-').map(Number)
                    const wd = WEEKDAY_SHORT[new Date(Date.UTC(y, m - 1, date)).getUTCDay()]
                    return (
                      <li key={k}><button type="button" className="w-full py-1 text-left" onClick={() => { if (e.matterId) navigate(`/matters/${e.matterId}?tool=${TOOL_ID}`) }}>
                        <span className="text-xs text-muted-foreground">{wd} {shortDay(day).replace(/ \d{4}$/, '')}</span> <span className="font-medium">{e.title}</span> <span className="text-xs text-muted-foreground">{e.matterTitle}</span>
                      </button></li>
                    )
                  })}
                </ul>
              )}
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle className="text-base">At a glance</CardTitle></CardHeader>
            <CardContent className="flex flex-wrap gap-2">
              <Button size="sm" variant="outline" className={cn(overdue.length > 0 && 'text-red-700')} onClick={() => { setQueue('overdue'); setListsOpen(true) }}>Overdue {counted(overdue)}</Button>
              <Button size="sm" variant="outline" onClick={() => { setQueue('today'); setListsOpen(true) }}>Due today {counted(dueToday)}</Button>
              <Button size="sm" variant="outline" onClick={() => { setQueue('week'); setListsOpen(true) }}>This week {counted(week)}</Button>
              {list.isError ? <StatusReadFailed what="The diary items" query={list} testId="dd-hub-list-failed" className="w-full" /> : null}
            </CardContent>
          </Card>
        </div>
      </div>
      <section className="rounded-md border">
        <button type="button" aria-expanded={listsOpen} className="flex w-full items-center justify-between p-3 text-left" onClick={() => setListsOpen(!listsOpen)}>
          <span><span className="block font-semibold">Lists, search & clients</span><span className="text-xs text-muted-foreground">Filters, overdue queues, critical path, and diary cases</span></span>
          <span aria-hidden="true">{listsOpen ? '▾' : '▸'}</span>
        </button>
        {listsOpen && (
          <div className="space-y-4 p-3">
            <Card><CardHeader><CardTitle className="text-base">Search deadlines</CardTitle></CardHeader>
              <CardContent className="space-y-2">
                <SearchInput label="Search deadlines" placeholder="Search deadlines across the firm…" value={search} onChange={setSearch} />
                {/* From two characters; one finds nothing and asks nothing. A
                    refused search, or one still asked, is no search that
                    found nothing: it never shows the empty list's words. */}
                <div data-testid="dd-search">{search.trim().length >= 2 && (found.isError ? <StatusReadFailed what="The search" query={found} testId="dd-search-failed" />
                  : found.isSuccess ? <DiaryEntryList diaryEntries={found.data} />
                  : <p role="status" className="text-sm text-muted-foreground">Loading…</p>)}</div>
              </CardContent></Card>
            <Card><CardHeader><CardTitle className="text-base">Today · Overdue · This week</CardTitle></CardHeader>
              <CardContent className="space-y-2">
                <TabBar label="Deadline queues" idPrefix="dd-queue" variant="pills" active={queue} onSelect={setQueue}
                  items={[{ id: 'today' as const, label: `Today (${counted(dueToday)})` }, { id: 'overdue' as const, label: `Overdue (${counted(overdue)})` }, { id: 'week' as const, label: `This week (${counted(week)})` }]} />
                {listed(queue === 'today' ? dueToday : queue === 'overdue' ? overdue : week, 'dd-queue-failed')}
              </CardContent></Card>
            <Card><CardHeader><CardTitle className="text-base">All diary items</CardTitle></CardHeader>
              <CardContent className="space-y-3">
                <DiaryFilters filters={filter} onChange={setFilter} showProfileFilter={!!session?.isMaster && solicitorProfiles.length > 0}
                  profileOptions={solicitorProfiles.map((p) => ({ id: p.id, name: p.display_name }))} />
                {listed(entries, 'dd-all-items-failed')}
              </CardContent></Card>
            <CriticalPathList path={critical} />
            <DiaryCases />
          </div>
        )}
      </section>
    </div>
  )
}

function DiaryFilters({ filters, onChange, showProfileFilter, profileOptions }: {
  filters: DiaryFilter; onChange: (f: DiaryFilter) => void; showProfileFilter: boolean; profileOptions: Array<{ id: string; name: string }>
}) {
  const set = (k: keyof DiaryFilter, value: string) => onChange({ ...filters, [k]: value === '' || value === 'all' ? null : value })
  const select = (id: string, label: string, k: keyof DiaryFilter, all: string, table: ReadonlyArray<[string, string]>) => (
    <Field id={id} label={label}>
      <Select id={id} value={(filters[k] as string | null | undefined) ?? 'all'} onChange={(e) => set(k, e.target.value)}>
        <option value="all">{all}</option>{table.map(([key, l]) => <option key={key} value={key}>{l}</option>)}
      </Select>
    </Field>
  )
  return (
    <div className="grid gap-2 sm:grid-cols-3" data-testid="dd-filters">
      <Field id="dd-f-search" label="Search"><Input id="dd-f-search" placeholder="Matter, title, reference…" value={filters.search ?? ''} onChange={(e) => set('search', e.target.value)} /></Field>
      <Field id="dd-f-after" label="Due from"><DateInput id="dd-f-after" value={filters.due_after ?? ''} onChange={(e) => set('due_after', e.target.value)} /></Field>
      <Field id="dd-f-before" label="Due to"><DateInput id="dd-f-before" value={filters.due_before ?? ''} onChange={(e) => set('due_before', e.target.value)} /></Field>
      {select('dd-f-status', 'Status', 'status', 'All statuses', statuses)}
      {select('dd-f-priority', 'Priority', 'priority', 'All priorities', priorities)}
      {select('dd-f-source', 'Source', 'source_type', 'All sources', sources)}
      {select('dd-f-category', 'Category', 'category', 'All categories', diaryCategoryLabels)}
      {showProfileFilter && select('dd-f-profile', 'Assigned profile', 'assigned_profile_id', 'All profiles', profileOptions.map((p) => [p.id, p.name] as [string, string]))}
      <SwitchRow id="dd-f-completed" label="Include completed deadlines" checked={filters.include_completed} onChange={(v) => onChange({ ...filters, include_completed: v })} />
    </div>
  )
}

function DiaryCases() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const { matters, loading: casesLoading, error: casesError, createMatter } = useMatters()
  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  const cases = matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids.includes(TOOL_ID))
  // A list not yet read, or not read at all, has no count: a dash, never a 0.
  const counted = (n: number) => (cases.length === 0 && (!!casesLoading || !!casesError) ? '—' : String(n))

  async function start() {
    if (!title.trim()) {
      toast.error('Case title is required')
      return
    }
    setCreating(true)
    try {
      const profile = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || undefined,
        profile_id: profile ?? null, matter_type: 'residential_purchase', tool_ids: [TOOL_ID],
      })
      setTitle(''); setReference(''); setClient('')
      navigate(`/matters/${m.id}?tool=${TOOL_ID}`)
    } catch (err) {
      reasonToast('Failed to create case', err)
    } finally {
      setCreating(false)
    }
  }

  return (
    <div className="space-y-3">
      <Card><CardHeader><CardTitle className="text-base">Start new deadline diary case</CardTitle><p className="text-sm text-muted-foreground">Create a case to record deadlines for a transaction or dispute.</p></CardHeader>
        <CardContent className="grid gap-2 sm:grid-cols-3">
          <Field id="dd-case-title" label="Case title"><Input id="dd-case-title" placeholder="12 Main Street — deadlines" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
          <Field id="dd-case-ref" label="Reference"><Input id="dd-case-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
          <Field id="dd-case-client" label="Client name"><Input id="dd-case-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
          <Button disabled={creating} onClick={() => void start()}>{creating ? 'Creating…' : 'Start case'}</Button>
        </CardContent></Card>
      <div className="grid grid-cols-2 gap-2">
        <Card><CardContent className="p-3"><p className="text-xs text-muted-foreground">Diary cases</p><p className="text-xl font-semibold">{counted(cases.length)}</p></CardContent></Card>
        <Card><CardContent className="p-3"><p className="text-xs text-muted-foreground">Active</p><p className="text-xl font-semibold">{counted(cases.filter((m) => m.status === 'active').length)}</p></CardContent></Card>
      </div>
      <Card><CardHeader><CardTitle className="text-base">Clients with diary</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          <HubCaseGrid cases={cases} loading={casesLoading} onOpen={(id) => navigate(`/matters/${id}?tool=${TOOL_ID}`)} />
        </CardContent></Card>
    </div>
  )
}
