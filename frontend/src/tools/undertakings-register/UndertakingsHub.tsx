// The practice register at /tools/undertakings-register: the firm's
// undertakings, given and received, with counters that filter the list, a
// CSV of what is shown, the firm calendar, and the register's cases (each
// opened, duplicated, exported or deleted from its card).
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Loader2, Settings } from 'lucide-react'
import { toast } from 'sonner'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { urApi, urRegisterStats, type Direction, type RegisterFilter } from './api'
import { entryPath } from './actions'
import { plural } from '../../lib/plural'
import { blankAsNull } from '../../lib/blankAsNull'
import { counterFilter, csvFileName, emptyFilter, markedBreached, registerCsv, TOOL_ID, type Counter } from './model'
import { UndertakingMonthCalendar, calendarKind, monthWindow } from './UndertakingMonthCalendar'
import { UndertakingFilters } from './UndertakingFilters'
import { UndertakingList } from './UndertakingList'
import { todayIso } from '../../lib/dates'
import { caseOwnerProfileId } from '../../lib/caseOwner'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { HubHero } from '../../components/tool/HubHero'


const tabLabel = (label: string, rows: unknown[] | undefined) => (rows ? `${label} (${rows.length})` : label)

export default function UndertakingsHub() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: !!session?.isMaster }
  const [filter, setFilter] = useState<RegisterFilter>(emptyFilter)
  const [direction, setDirection] = useState<Direction>('given')
  const [month, setMonth] = useState(todayIso().slice(0, 7))
  const { matters, loading: mattersLoading, error: mattersError, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  // No case is known to be missing until the matter list has been read.
  const casesUnread = cases.length === 0 && (mattersLoading || mattersError !== null)

  const stats = useQuery({ queryKey: ['undertakings-register-stats', viewer], queryFn: () => urRegisterStats(viewer) })
  // Counts that could not be read are told, never shown as nothing overdue.
  useReadFailureToast(stats, 'Failed to load register counts')
  const list = (dir: Direction) => ({
    queryKey: ['undertakings-register-list', viewer, filter, dir],
    queryFn: () => urApi.listRegister({ ...filter, direction: dir }, viewer),
  })
  const given = useQuery(list('given'))
  const received = useQuery(list('received'))
  const shown = direction === 'given' ? given : received
  const window = monthWindow(month)
  const calendar = useQuery({
    queryKey: ['undertakings-register-calendar', viewer, window.first, window.last],
    queryFn: () => urApi.listCalendar({ start_date: window.first, end_date: window.last, status: null, include_reminders: true }, viewer),
  })
  useReadFailureToast(calendar, 'Failed to load calendar')

  const refresh = () => queryClient.invalidateQueries({ predicate: (q) => String(q.queryKey[0]).startsWith('undertakings-register') })

  const [loadingSample, setLoadingSample] = useState(false)
  async function loadSample() {
    if (!cases.length) {
      if (mattersLoading) return
      if (mattersError !== null) { failToast('The cases could not be read', mattersError); return }
      toast.error('Create an undertakings case first')
      return
    }
    setLoadingSample(true)
    try {
      await urApi.loadSampleData(cases[0].id)
      await refresh()
      toast.success('Sample data loaded')
    } catch (err) {
      failToast('Failed to load sample data', err)
    } finally {
      setLoadingSample(false)
    }
  }

  function exportCsv() {
    const rows = shown.data ?? []
    // Nothing to export is no failure: a plain note, and no file.
    if (!rows.length) { toast('No rows to export for the current filters'); return }
    const blob = new Blob([registerCsv(rows)], { type: 'text/csv;charset=utf-8' })
    const a = document.createElement('a')
    a.href = URL.createObjectURL(blob)
    a.download = csvFileName(direction)
    document.body.appendChild(a)
    a.click()
    a.remove()
    URL.revokeObjectURL(a.href)
    toast.success(`Exported ${plural(rows.length, 'row')}`)
  }

  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  async function startCase() {
    if (!title.trim()) { toast.error('Case title is required'); return }
    setCreating(true)
    try {
      const profile = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: profile ?? null,
        matter_type: 'residential_purchase', tool_ids: [TOOL_ID],
      })
      navigate(`/matters/${m.id}?tool=${TOOL_ID}`)
    } catch (err) {
      failToast('Failed to create case', err)
    } finally {
      setCreating(false)
    }
  }

  const s = stats.data
  // Until the counts are read (or when they could not be) each card shows a dash, not 0.
  // `framed`: above 0 the card's border turns red with its figure.
  const counters: { id: Counter; label: string; value: number | null; alert?: boolean; framed?: boolean }[] = [
    { id: 'total', label: 'Total', value: s ? s.total : null },
    { id: 'open', label: 'Open', value: s ? s.active + s.pending_fulfilment : null },
    { id: 'overdue', label: 'Overdue', value: s ? s.overdue : null, alert: true, framed: true },
    { id: 'week', label: 'Due this week', value: s ? s.due_this_week : null },
    { id: 'chase', label: 'Chase required', value: s ? s.chase_required : null, alert: true },
  ]

  return (
    <div className="space-y-4 p-4" data-testid="ur-register-page">
      <HubHero toolId={TOOL_ID} eyebrow="Practice register" heading="Undertakings Register"
        description="Track undertakings given and received across the firm. Monitor due dates, chase outstanding items and open the entry on the client file."
        actions={<>
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}><Settings aria-hidden="true" />Settings</Link>
          <Button variant="outline" disabled={loadingSample || (casesUnread && mattersLoading)} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample data'}</Button>
        </>}>
        <p className="rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">This register assists with tracking undertakings given and received. It does not replace professional judgment — verify all undertakings against file notes, correspondence and closing documentation before relying on status shown here.</p>
      </HubHero>
      <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-5" data-testid="ur-counters">
        {counters.map((c) => (
          <button key={c.id} type="button" data-testid={`ur-counter-${c.id}`} onClick={() => setFilter(counterFilter(c.id, filter))}
            className={`rounded-md border p-3 text-left hover:bg-accent ${c.framed && (c.value ?? 0) > 0 ? 'border-red-500' : ''}`}>
            <p className="text-xs text-muted-foreground">{c.label}</p>
            <p className={`text-2xl font-semibold ${c.alert && (c.value ?? 0) > 0 ? 'text-red-700' : ''}`}>{c.value ?? '—'}</p>
            <p className="text-xs text-muted-foreground">Click to filter register</p>
          </button>
        ))}
      </div>
      <Card>
        <CardHeader className="flex flex-row items-center justify-between">
          <CardTitle className="text-base">Practice register</CardTitle>
          <div className="flex gap-2">
            <Button size="sm" variant="outline" onClick={exportCsv}>Export filtered CSV</Button>
            <Button size="sm" variant="outline" onClick={() => setFilter(emptyFilter)}>Clear filters</Button>
          </div>
        </CardHeader>
        <CardContent className="space-y-2">
          {/* The filters sit under the register's buttons, above the tabs they count;
              a fee earner to choose only when the firm has solicitors to choose from. */}
          <UndertakingFilters filters={filter} onChange={setFilter} showProfileFilter={!!session?.isMaster && solicitorProfiles.length > 0}
            profileOptions={solicitorProfiles.map((p) => ({ id: p.id, name: p.display_name }))} />
          {/* A count is shown once its direction is read: a failed read is no "(0)". */}
          <TabBar items={[{ id: 'given', label: tabLabel('Given', given.data) }, { id: 'received', label: tabLabel('Received', received.data) }]}
            active={direction} onSelect={setDirection} label="Direction" idPrefix="ur-reg-dir" />
          {shown.isLoading ? <p className="flex items-center gap-1 text-sm text-muted-foreground"><Loader2 aria-hidden="true" className="size-4 animate-spin" /> Loading register…</p>
            : shown.error ? <p className="text-sm text-red-700">{errorText(shown.error, 'Failed to load register')}</p>
            : (
              <UndertakingList register
                rows={(shown.data ?? []).map((r) => ({ u: r.undertaking, matter: `${r.matter_title}${blankAsNull(r.matter_reference) ? ` (${r.matter_reference})` : ''}` }))}
                onOpen={(u) => navigate(entryPath(u.matter_id, u.id))}
                onBreach={(u) => void urApi.updateUndertaking(markedBreached(u), session?.profileId ?? null)
                  .then(() => { toast.success('Marked as breached'); return refresh() }, (err) => failToast('Failed to mark breached', err))}
                empty="No undertakings match the current filters." />
            )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Firm calendar</CardTitle></CardHeader>
        <CardContent>
          <UndertakingMonthCalendar month={month} onMonthChange={setMonth}
            events={(calendar.data ?? []).map((e) => ({ date: e.event_date, u: e.undertaking, matterTitle: e.matter_title, kind: calendarKind(e.event_kind) }))}
            onEventClick={(u) => navigate(entryPath(u.matter_id, u.id))} />
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Start new undertakings case</CardTitle>
          <CardDescription>Create a matter to record undertakings for a transaction or dispute.</CardDescription>
        </CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-4">
          <Field id="ur-case-title" label="Case title"><Input id="ur-case-title" placeholder="12 Main Street undertakings" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
          <Field id="ur-case-ref" label="Reference"><Input id="ur-case-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
          <Field id="ur-case-client" label="Client name"><Input id="ur-case-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
          <div className="flex items-end"><Button disabled={creating} onClick={() => void startCase()}>{creating ? 'Creating…' : 'Start case'}</Button></div>
        </CardContent>
      </Card>
      <div className="grid gap-2 sm:grid-cols-2" data-testid="ur-case-counters">
        <Card><CardContent className="p-3"><p className="text-xs text-muted-foreground">Undertakings cases</p><p className="text-2xl font-semibold">{casesUnread ? '—' : cases.length}</p></CardContent></Card>
        <Card><CardContent className="p-3"><p className="text-xs text-muted-foreground">Active</p><p className="text-2xl font-semibold">{casesUnread ? '—' : cases.filter((m) => m.status === 'active').length}</p></CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Cases</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          <HubCaseGrid cases={cases} loading={!!mattersLoading} onOpen={(id) => navigate(`/matters/${id}/overview?tool=${TOOL_ID}`)} />
        </CardContent>
      </Card>
    </div>
  )
}
