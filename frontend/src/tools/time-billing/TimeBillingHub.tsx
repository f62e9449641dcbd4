// The firm's billing hub: the work in progress of every matter the viewer
// may see, the firm's figures, new billing cases and the sample data, the
// staff and rates, its reports and the invoice archive.
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { Settings } from 'lucide-react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { TabBar } from '../../components/ui/tabs'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { errorText } from '../../lib/errorText'
import { failToast, reasonToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { countIE } from '../../lib/plural'
import { useProfile } from '../../providers/ProfileProvider'
import type { Matter } from '../../api/matters'
import { trbApi } from './api'
import { formatDate, formatMinutes, money, TOOL_ID, trbDisclaimer } from './model'
import ArchiveCard from './ArchiveCard'
import ReportsCard from './ReportsCard'
import { WipBadge } from './WipCard'
import StaffRatesPanel from './StaffRatesPanel'
import { tbKeys, useTbSettings } from './TbContext'
import { caseOwnerProfileId } from '../../lib/caseOwner'
import { HubHero } from '../../components/tool/HubHero'

/** The hub lists the first dozen matters by work in progress; the reports hold the rest. */
export const HUB_WIP_ROWS = 12

const hubTabs = [
  { id: 'wip', label: 'WIP by matter' },
  { id: 'staff', label: 'Staff & rates' },
  { id: 'cases', label: 'Cases' },
  { id: 'guide', label: 'Guide' },
] as const
type HubTab = (typeof hubTabs)[number]['id']

export default function TimeBillingHub() {
  const [tab, setTab] = useState<HubTab>('wip')
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const settings = useTbSettings().data
  const { matters, loading: mattersLoading, error: mattersError, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  // No case is known to be missing until the matter list has been read.
  const casesUnread = cases.length === 0 && (!!mattersLoading || !!mattersError)
  const [title, setTitle] = useState('')
  const [search, setSearch] = useState('')
  const [busy, setBusy] = useState<'create' | 'sample' | null>(null)
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  const wip = useQuery({ queryKey: [...tbKeys.wip, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.listWip(viewer) })
  const stats = useQuery({ queryKey: [...tbKeys.dashboard, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.getDashboardStats(viewer) })
  const figure = (shown: (f: NonNullable<typeof stats.data>) => string) => (stats.isSuccess ? shown(stats.data) : '—')
  const createCase = async () => {
    if (!title.trim()) {
      toast.error('Case title is required')
      return
    }
    setBusy('create')
    try {
      // The master opens a case for the first solicitor, who then owns its time.
      const owner = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({ title: title.trim(), profile_id: owner ?? null, matter_type: 'other', tool_ids: [TOOL_ID] })
      navigate(`/matters/${m.id}/overview?tool=${TOOL_ID}`)
    } catch (err) {
      reasonToast('Failed to create case', err)
    } finally {
      setBusy(null)
    }
  }
  // The hero's button works from every tab: with a title typed it creates the
  // case, otherwise it says a title is needed and opens the Cases tab at its
  // title box to type one.
  const newBillingCase = () => {
    if (title.trim()) {
      void createCase()
      return
    }
    toast.error('Case title is required')
    setTab('cases')
    window.requestAnimationFrame(() => document.getElementById('trb-hub-new-case')?.focus())
  }
  const loadSample = async () => {
    const first = cases[0]
    if (!first) {
      if (mattersLoading) return
      if (mattersError) failToast('The cases could not be read', mattersError)
      else toast.error('Create a billing case first')
      return
    }
    setBusy('sample')
    try {
      await trbApi.loadSampleData(first.id)
      toast.success('Sample data loaded')
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: tbKeys.wip }),
        queryClient.invalidateQueries({ queryKey: tbKeys.dashboard }),
        queryClient.invalidateQueries({ queryKey: [TOOL_ID, first.id] }),
      ])
    } catch (err) {
      reasonToast('Failed to load sample data', err)
    } finally {
      setBusy(null)
    }
  }
  // Counted only from a work-in-progress list read: none is known before it.
  const overThreshold = wip.isSuccess ? String(wip.data.filter((w) => w.over_threshold).length) : '—'
  const notice = trbDisclaimer(settings)
  return (
    <div className="space-y-4 p-4" data-testid="trb-hub">
      <LegalDisclaimer text={notice} />
      <HubHero toolId={TOOL_ID} eyebrow="Firm billing hub" heading="Time Recording & Billing Assistant"
        description="Record time, manage rates, monitor WIP and generate invoices across your practice."
        actions={<>
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}><Settings aria-hidden="true" />Settings</Link>
          <Button variant="outline" disabled={busy !== null || (casesUnread && !!mattersLoading)} onClick={() => void loadSample()}>{busy === 'sample' ? 'Loading…' : 'Load sample'}</Button>
          <Button size="lg" disabled={busy !== null} onClick={() => newBillingCase()}>New billing case</Button>
        </>} />
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <Card><CardHeader><CardTitle className="text-base">Total WIP</CardTitle></CardHeader><CardContent data-testid="trb-hub-total">{figure((f) => money(f.total_wip_cents))}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Active timers</CardTitle></CardHeader><CardContent data-testid="trb-hub-timers">{figure((f) => countIE(f.active_timers))}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Draft invoices</CardTitle></CardHeader><CardContent data-testid="trb-hub-drafts">{figure((f) => countIE(f.draft_invoices))}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Unbilled hours</CardTitle></CardHeader><CardContent data-testid="trb-hub-hours">{figure((f) => formatMinutes(Math.round(f.unbilled_hours * 60)))}</CardContent></Card>
      </div>
      {/* Until the dashboard has answered, or when it could not, each figure
          is a dash: a 0 would read as a firm with nothing in progress. */}
      {stats.isError ? <StatusReadFailed what="The billing figures" query={stats} testId="trb-hub-figures-failed" /> : null}
      <TabBar label="Billing hub" idPrefix="trb-hub-tab" panelIdPrefix="trb-hub-panel" active={tab} onSelect={setTab} items={hubTabs} />
      <div role="tabpanel" id={`trb-hub-panel-${tab}`} aria-labelledby={`trb-hub-tab-${tab}`}>
        {tab === 'wip' && (
          <Card>
            <CardHeader><CardTitle>Work in progress by matter</CardTitle></CardHeader>
            <CardContent>
              {wip.error ? <p role="alert" className="text-sm text-destructive">{errorText(wip.error, 'Failed to load work in progress')}</p>
                : !wip.data ? <p className="text-sm text-muted-foreground">Loading…</p>
                : wip.data.length === 0 ? <p className="text-sm text-muted-foreground">No WIP recorded yet.</p>
                : (
                  <table className="w-full text-sm" data-testid="trb-hub-wip">
                    <thead><tr className="text-left"><th>Matter</th><th>Client</th><th>WIP</th><th>Oldest work</th><th><span className="sr-only">Timer</span></th></tr></thead>
                    <tbody>
                      {wip.data.slice(0, HUB_WIP_ROWS).map((w) => (
                        <tr key={w.matter_id} className="border-t">
                          <td><Link className="underline" to={`/matters/${w.matter_id}/overview?tool=${TOOL_ID}`}>{w.matter_title}</Link></td>
                          <td>{w.client_name || '—'}</td>
                          <td><WipBadge wip={w} /></td>
                          <td>{formatDate(w.last_entry_date)}</td>
                          <td><Link className={outlineLinkClass} to={`/matters/${w.matter_id}/timer?tool=${TOOL_ID}`} aria-label={`Start timer on ${w.matter_title}`}>Start timer</Link></td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                )}
            </CardContent>
          </Card>
        )}
        {tab === 'staff' && <StaffRatesPanel />}
        {tab === 'cases' && (
          <CasesPanel cases={cases} unread={casesUnread} loading={!!mattersLoading} overThreshold={overThreshold} search={search} onSearch={setSearch} title={title} onTitle={setTitle}
            creating={busy === 'create'} disabled={busy !== null} onCreate={() => void createCase()} />
        )}
        {tab === 'guide' && (
          <div className="space-y-4">
            <LegalDisclaimer text={notice} />
            <Card>
              <CardHeader><CardTitle>Firm billing hub</CardTitle></CardHeader>
              <CardContent className="space-y-2 text-sm">
                <p>Use this hub to monitor firm-wide WIP, manage staff and rates, and open matter workspaces.</p>
                <p>Attach Time Recording &amp; Billing to any case from the case hub, then record time and generate invoices from that matter&apos;s workspace.</p>
              </CardContent>
            </Card>
          </div>
        )}
      </div>
      <ReportsCard viewer={viewer} />
      <ArchiveCard viewer={viewer} />
    </div>
  )
}

function CasesPanel({ cases, unread, loading, overThreshold, search, onSearch, title, onTitle, creating, disabled, onCreate }: {
  cases: Matter[]; unread: boolean; loading: boolean; overThreshold: string; search: string; onSearch: (v: string) => void
  title: string; onTitle: (v: string) => void; creating: boolean; disabled: boolean; onCreate: () => void
}) {
  const navigate = useNavigate()
  return (
    <div className="space-y-4 text-sm" data-testid="trb-hub-cases">
      <div className="grid gap-3 sm:grid-cols-3">
        <CaseFigure label="Billing cases" value={unread ? '—' : cases.length} />
        <CaseFigure label="Active" value={unread ? '—' : cases.filter((c) => c.status === 'active').length} />
        <CaseFigure label="Over WIP threshold" value={overThreshold} />
      </div>
      <div className="space-y-4">
        <div className="flex flex-wrap items-end gap-2">
          <Field id="trb-hub-new-case" label="Quick new case">
            <Input id="trb-hub-new-case" placeholder="Case title" value={title} onChange={(e) => onTitle(e.target.value)} onKeyDown={(e) => { if (e.key === 'Enter') onCreate() }} />
          </Field>
          <Button disabled={disabled} onClick={onCreate}>{creating ? 'Creating…' : 'Create case'}</Button>
        </div>
        <HubCaseGrid cases={cases} loading={loading} search={search} onSearch={onSearch} onOpen={(id) => navigate(`/matters/${id}/overview?tool=${TOOL_ID}`)} />
      </div>
    </div>
  )
}

function CaseFigure({ label, value }: { label: string; value: number | string }) {
  return (
    <Card data-testid="trb-hub-case-figure">
      <CardHeader><CardTitle className="text-base">{label}</CardTitle></CardHeader>
      <CardContent className="font-medium">{value}</CardContent>
    </Card>
  )
}
