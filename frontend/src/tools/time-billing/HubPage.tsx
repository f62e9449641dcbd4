// The firm's billing hub: the work in progress of every matter the viewer
// may see, the firm's figures, new billing cases and the sample data, the
// staff and rates, its reports and the invoice archive.
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer, SearchInput } from '../../components/common'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import type { Matter } from '../../api/matters'
import { trbApi } from './api'
import { formatDate, formatDuration, money, TOOL_ID } from './model'
import ArchiveCard from './ArchiveCard'
import ReportsCard from './ReportsCard'
import { WipBadge } from './WipCard'
import StaffTab from './StaffTab'
import { tbKeys, useTbSettings } from './TbContext'

export default function HubPage() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const settings = useTbSettings().data
  const { matters, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const [title, setTitle] = useState('')
  const [search, setSearch] = useState('')
  const [busy, setBusy] = useState<'create' | 'sample' | null>(null)
  const viewer = { viewerProfileId: session?.profileId ?? '', viewerIsMaster: session?.isMaster ?? false }
  const wip = useQuery({ queryKey: [...tbKeys.wip, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.listWip(viewer) })
  const stats = useQuery({ queryKey: [...tbKeys.dashboard, viewer.viewerProfileId, viewer.viewerIsMaster], queryFn: () => trbApi.dashboardStats(viewer) })
  const s = stats.data
  const createCase = async () => {
    if (!title.trim()) {
      toast.error('Case title is required')
      return
    }
    setBusy('create')
    try {
      // The master opens a case for the first solicitor, who then owns its time.
      const owner = session?.isMaster ? solicitorProfiles[0]?.id ?? session.profileId : session?.profileId
      const m = await createMatter({ title: title.trim(), profile_id: owner ?? null, matter_type: 'other', tool_ids: [TOOL_ID], primary_tool_id: TOOL_ID })
      navigate(`/matters/${m.id}/overview?tool=${TOOL_ID}`)
    } catch (err) {
      failToast('Failed to create case', err)
    } finally {
      setBusy(null)
    }
  }
  const loadSample = async () => {
    const first = cases[0]
    if (!first) {
      toast.error('Create a billing case first')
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
      failToast('Failed to load sample data', err)
    } finally {
      setBusy(null)
    }
  }
  return (
    <div className="space-y-4 p-4" data-testid="trb-hub">
      <LegalDisclaimer text={settings?.disclaimer_text || undefined} />
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <p className="text-sm text-muted-foreground">Firm billing hub</p>
          <h1 className="text-2xl font-semibold">Time Recording &amp; Billing Assistant</h1>
          <p className="text-sm text-muted-foreground">Record time, manage rates, monitor WIP and generate invoices across your practice.</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}>Settings</Link>
          <Button variant="outline" disabled={busy !== null} onClick={() => void loadSample()}>{busy === 'sample' ? 'Loading…' : 'Load sample'}</Button>
        </div>
      </div>
      <Card>
        <CardContent className="flex flex-wrap items-end gap-2 pt-6">
          <Field id="trb-hub-new-case" label="Quick new case">
            <Input id="trb-hub-new-case" placeholder="Case title" value={title} onChange={(e) => setTitle(e.target.value)} onKeyDown={(e) => { if (e.key === 'Enter') void createCase() }} />
          </Field>
          <Button disabled={busy !== null} onClick={() => void createCase()}>{busy === 'create' ? 'Creating…' : 'Create case'}</Button>
        </CardContent>
      </Card>
      <CasesCard cases={cases} overThreshold={(wip.data ?? []).filter((w) => w.over_threshold).length} search={search} onSearch={setSearch} />
      <div className="grid gap-3 sm:grid-cols-5">
        <Card><CardHeader><CardTitle className="text-base">Firm WIP</CardTitle></CardHeader><CardContent data-testid="trb-hub-total">{s ? money(s.total_wip_cents) : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Unbilled hours</CardTitle></CardHeader><CardContent>{s ? formatDuration(Math.round(s.unbilled_hours * 60)) : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Matters over threshold</CardTitle></CardHeader><CardContent>{s ? s.matters_over_threshold : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Draft invoices</CardTitle></CardHeader><CardContent>{s ? s.draft_invoices : '—'}</CardContent></Card>
        <Card><CardHeader><CardTitle className="text-base">Active timers</CardTitle></CardHeader><CardContent>{s ? s.active_timers : '—'}</CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle>Work in progress by matter</CardTitle></CardHeader>
        <CardContent>
          {wip.error ? <p role="alert" className="text-sm text-destructive">{errorText(wip.error, 'Failed to load work in progress')}</p>
            : !wip.data ? <p className="text-sm text-muted-foreground">Loading…</p>
            : wip.data.length === 0 ? <p className="text-sm text-muted-foreground">No unbilled work.</p>
            : (
              <table className="w-full text-sm" data-testid="trb-hub-wip">
                <thead><tr className="text-left"><th>Matter</th><th>Client</th><th>WIP</th><th>Oldest work</th></tr></thead>
                <tbody>
                  {wip.data.map((w) => (
                    <tr key={w.matter_id} className="border-t">
                      <td><Link className="underline" to={`/matters/${w.matter_id}/overview?tool=${TOOL_ID}`}>{w.matter_title}</Link></td>
                      <td>{w.client_name || '—'}</td>
                      <td><WipBadge wip={w} /></td>
                      <td>{formatDate(w.last_entry_date)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
        </CardContent>
      </Card>
      <StaffTab />
      <ReportsCard viewer={viewer} />
      <ArchiveCard viewer={viewer} />
    </div>
  )
}

function CasesCard({ cases, overThreshold, search, onSearch }: { cases: Matter[]; overThreshold: number; search: string; onSearch: (v: string) => void }) {
  const needle = search.trim().toLowerCase()
  const shown = cases.filter((c) => !needle || `${c.title} ${c.reference ?? ''} ${c.client_name ?? ''}`.toLowerCase().includes(needle))
  return (
    <Card data-testid="trb-hub-cases">
      <CardHeader><CardTitle>Billing cases</CardTitle></CardHeader>
      <CardContent className="space-y-3 text-sm">
        <dl className="flex flex-wrap gap-6">
          <div><dt className="text-muted-foreground">Billing cases</dt><dd className="font-medium">{cases.length}</dd></div>
          <div><dt className="text-muted-foreground">Active</dt><dd className="font-medium">{cases.filter((c) => c.status === 'active').length}</dd></div>
          <div><dt className="text-muted-foreground">Over WIP threshold</dt><dd className="font-medium">{overThreshold}</dd></div>
        </dl>
        <SearchInput value={search} onChange={onSearch} placeholder="Search cases…" label="Search cases" />
        {shown.length === 0 ? <p className="text-muted-foreground">{cases.length === 0 ? 'No billing cases yet.' : 'No cases match your search.'}</p> : (
          <ul className="space-y-1" aria-label="Billing cases">
            {shown.map((c) => (
              <li key={c.id} className="flex flex-wrap justify-between gap-2 border-t pt-1">
                <Link className="underline" to={`/matters/${c.id}/overview?tool=${TOOL_ID}`}>{c.title}</Link>
                <span className="text-muted-foreground">{[c.reference, c.client_name].filter(Boolean).join(' · ') || '—'}</span>
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  )
}
