// The tool's firm page at /tools/title-defects-resolver: its cases, a new
// investigation, the templates, the newest documents and a guide; the
// counters come from the cases' defect registers (read without setting up
// any matter's record).
import { dateTimeIE } from '../../lib/dates'
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { HubCaseList } from '../../components/tool/HubCaseList'
import { HubTemplateCard } from '../../components/tool/HubTemplateCard'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { codeLabel } from '../../lib/codeLabel'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { tdrApi } from './api'
import { GuideTab } from './GuideArchiveTabs'
import { Disclaimer, failToast } from './parts'
import { isOpen, templateCategories, TOOL_ID } from './rules'

type HubTab = 'cases' | 'templates' | 'recent' | 'guide'
const hubTabs: { id: HubTab; label: string }[] = [{ id: 'cases', label: 'Cases' }, { id: 'templates', label: 'Templates' }, { id: 'recent', label: 'Recent documents' }, { id: 'guide', label: 'Guide' }]

export default function HubPage() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const { matters, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const [tab, setTab] = useState<HubTab>('cases')
  const [search, setSearch] = useState('')
  const ids = cases.map((c) => c.id)
  const defects = useQuery({
    queryKey: ['tdr-dashboard', ids],
    queryFn: async () => (await Promise.all(ids.slice(0, 50).map((id) => tdrApi.listDefects(id).catch(() => [])))).flat(),
    enabled: ids.length > 0,
    retry: false,
  })
  const templates = useQuery({ queryKey: ['tdr-templates', session?.profileId ?? null], queryFn: () => tdrApi.listTemplates(session?.profileId ?? null) })
  const recent = useQuery({ queryKey: ['tdr-archive', {}], queryFn: () => tdrApi.searchArchive({}), retry: false })

  const open = (defects.data ?? []).filter(isOpen)
  const critical = open.filter((d) => d.risk_level === 'critical').length
  const high = open.filter((d) => d.risk_level === 'high').length
  const tiles: [string, number][] = [
    ['Cases', cases.length],
    ['Active', cases.filter((c) => c.status === 'active').length],
    ['Critical defects (firm)', critical],
    ['Open defects', open.length],
  ]

  const [loading, setLoading] = useState(false)
  async function loadSample() {
    if (!cases.length) { toast.error('Create a case first, then load sample data.'); return }
    setLoading(true)
    try {
      await tdrApi.loadSampleData(cases[0].id)
      toast.success('Sample data loaded')
      navigate(`/matters/${cases[0].id}/overview?tool=${TOOL_ID}`)
    } catch (err) {
      failToast(err, 'Failed to load sample data')
    } finally {
      setLoading(false)
    }
  }

  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  async function start() {
    if (!title.trim()) { toast.error('Case title is required'); return }
    setCreating(true)
    try {
      const profile = session?.isMaster ? solicitorProfiles[0]?.id ?? session.profileId : session?.profileId
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: profile ?? null,
        matter_type: 'residential_purchase', tool_ids: [TOOL_ID], primary_tool_id: TOOL_ID,
      })
      navigate(`/matters/${m.id}/overview?tool=${TOOL_ID}`)
    } catch (err) {
      failToast(err, 'Failed to create case')
    } finally {
      setCreating(false)
    }
  }

  function openTemplate(id: string) {
    if (!cases.length) { toast.error('Create a case first to generate from a template.'); return }
    navigate(`/matters/${cases[0].id}/generate?tool=${TOOL_ID}&template=${encodeURIComponent(id)}`)
  }

  const shownCases = cases.filter((c) => !search.trim() || `${c.title} ${c.reference ?? ''} ${c.client_name ?? ''}`.toLowerCase().includes(search.trim().toLowerCase()))
  return (
    <div className="space-y-4 p-4" data-testid="tdr-hub">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <p className="text-xs uppercase text-muted-foreground">Title Defects &amp; Investigation Resolver</p>
          <h1 className="text-2xl font-semibold">Firm hub</h1>
          <p className="text-sm text-muted-foreground">Identify, investigate and resolve title defects across conveyancing matters — risk scoring, resolution packs, scenario analysis and document generation.</p>
        </div>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}>Settings</Link>
          <Button disabled={loading} onClick={() => void loadSample()}>{loading ? 'Loading…' : 'Load sample'}</Button>
        </div>
      </div>
      <Disclaimer />
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([label, value]) => <Card key={label} data-testid="tdr-hub-tile"><CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className="text-2xl font-semibold">{value}</p></CardContent></Card>)}
      </div>
      {(critical > 0 || high > 0) && (
        <Card role="alert"><CardHeader><CardTitle className="text-base">Firm title risk alerts</CardTitle></CardHeader>
          <CardContent className="text-sm">{critical} critical and {high} high-risk title defects are open across the firm's cases.</CardContent></Card>
      )}
      <TabBar items={hubTabs} active={tab} onSelect={setTab} label="Title defects hub" idPrefix="tdr-hub-tab" />
      {tab === 'cases' && (
        <div className="grid gap-4 md:grid-cols-[20rem_1fr]">
          <Card>
            <CardHeader><CardTitle className="text-base">New investigation</CardTitle><CardDescription>Create a case linked to Title Defects Resolver</CardDescription></CardHeader>
            <CardContent className="space-y-2">
              <Field id="tdr-new-title" label="Case title"><Input id="tdr-new-title" placeholder="e.g. 12 Main St — title investigation" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
              <Field id="tdr-new-ref" label="Reference"><Input id="tdr-new-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
              <Field id="tdr-new-client" label="Client"><Input id="tdr-new-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
              <Button disabled={creating} onClick={() => void start()}>{creating ? 'Starting…' : 'Start investigation'}</Button>
            </CardContent>
          </Card>
          <div className="space-y-2">
            <Input aria-label="Search cases" placeholder="Search cases…" value={search} onChange={(e) => setSearch(e.target.value)} />
            <HubCaseList cases={shownCases} toolId={TOOL_ID} testId="tdr-hub-case" />
          </div>
        </div>
      )}
      {tab === 'templates' && (
        (templates.data ?? []).length === 0
          ? <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">No templates found.</p>
          : (
            <div className="grid gap-2 sm:grid-cols-2">
              {(templates.data ?? []).map((t) => (
                <HubTemplateCard key={t.id} template={t} categoryLabel={templateCategories.find(([k]) => k === t.category)?.[1] ?? codeLabel(t.category)} onOpen={() => openTemplate(t.id)} />
              ))}
            </div>
          )
      )}
      {tab === 'recent' && (
        <ul className="divide-y rounded-md border">
          {[...(recent.data ?? [])].sort((a, b) => b.document.created_at.localeCompare(a.document.created_at)).slice(0, 8).map((h) => (
            <li key={h.document.id}>
              <Link to={`/matters/${h.document.matter_id}/archive?tool=${TOOL_ID}`} className="flex justify-between gap-3 p-3 text-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
                <span><span className="font-medium">{h.document.title}</span> — {h.matter_title}</span>
                <span className="shrink-0 text-muted-foreground">{dateTimeIE(h.document.created_at)}</span>
              </Link>
            </li>
          ))}
          {(recent.data ?? []).length === 0 && <li className="p-3 text-sm text-muted-foreground">No recent documents.</li>}
        </ul>
      )}
      {tab === 'guide' && <GuideTab />}
    </div>
  )
}
