// The farm tool's firm page at /tools/agricultural-farm: its cases, a new
// investigation, the templates, the newest documents and a guide; the
// counters come from the cases' defect registers.
import { useMemo, useState } from 'react'
import { Link, useNavigate } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { HubCaseList } from '../../components/tool/HubCaseList'
import { TemplateLibraryList } from '../../components/tool/templates'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { TabBar } from '../../components/ui/tabs'
import { dateTimeIE } from '../../lib/dates'
import { failToast } from '../../lib/failToast'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { aftApi } from './api'
import { useAftTemplates, view } from './DocumentTabs'
import { useAftArchive } from './GuideArchiveExport'
import { Disclaimer, tabHref } from './parts'
import { isOpen, plural, templateCategories, TOOL_ID } from './rules'

type HubTab = 'cases' | 'templates' | 'recent' | 'guide'
const hubTabs: { id: HubTab; label: string }[] = [
  { id: 'cases', label: 'Cases' }, { id: 'templates', label: 'Templates' }, { id: 'recent', label: 'Recent documents' }, { id: 'guide', label: 'Guide' },
]

export default function HubPage() {
  const { session } = useProfile()
  const navigate = useNavigate()
  const { matters, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const [tab, setTab] = useState<HubTab>('cases')
  const [search, setSearch] = useState('')
  const ids = cases.map((c) => c.id)
  const defects = useQuery({
    queryKey: ['aft-dashboard', ids],
    queryFn: async () => Promise.all(ids.slice(0, 50).map(async (id) => (await aftApi.listDefects(id).catch(() => [])).filter(isOpen))),
    enabled: ids.length > 0,
    retry: false,
  })
  const { query: templates } = useAftTemplates()
  const recent = useAftArchive({})

  const perMatter = defects.data ?? []
  const open = perMatter.flat()
  const critical = open.filter((d) => d.risk_level === 'critical').length
  const high = open.filter((d) => d.risk_level === 'high').length
  const withDefects = perMatter.filter((l) => l.length > 0).length
  const shownFigure = (n: number) => (ids.length === 0 || defects.data ? String(n) : '—')
  const tiles: [string, string, boolean][] = [
    ['Cases', String(cases.length), false],
    ['Active', String(cases.filter((c) => c.status === 'active').length), false],
    ['Critical defects (firm)', shownFigure(critical), critical > 0],
    ['Open defects', shownFigure(open.length), false],
  ]

  const [loading, setLoading] = useState(false)
  async function loadSample() {
    if (!cases.length) { toast.error('Create a case first, then load sample data.'); return }
    setLoading(true)
    try {
      await aftApi.loadSampleData(cases[0].id)
      toast.success('Sample data loaded')
      navigate(tabHref(cases[0].id, 'overview'))
    } catch (err) {
      failToast('Failed to load sample data', err)
    } finally {
      setLoading(false)
    }
  }

  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  async function start() {
    if (!title.trim() || !session?.profileId) { toast.error('Case title is required'); return }
    setCreating(true)
    try {
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: session.profileId,
        matter_type: 'residential_purchase', tool_ids: [TOOL_ID], primary_tool_id: TOOL_ID,
      })
      setTitle(''); setReference(''); setClient('')
      navigate(tabHref(m.id, 'overview'))
    } catch (err) {
      failToast('Failed to create case', err)
    } finally {
      setCreating(false)
    }
  }

  function openTemplate(id: string) {
    if (!cases.length) { toast.error('Create a case first to generate from a template.'); return }
    navigate(`${tabHref(cases[0].id, 'generate')}&template=${encodeURIComponent(id)}`)
  }

  const needle = search.trim().toLowerCase()
  const shownCases = cases.filter((c) => !needle || `${c.title} ${c.reference ?? ''} ${c.client_name ?? ''}`.toLowerCase().includes(needle))
  const newest = [...(recent.data ?? [])].sort((a, b) => b.document.created_at.localeCompare(a.document.created_at)).slice(0, 8)
  return (
    <div className="space-y-4 p-4" data-testid="aft-hub">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <p className="text-xs uppercase text-muted-foreground">Agricultural Land &amp; Farm Transactions Suite</p>
          <h1 className="text-2xl font-semibold">Firm hub</h1>
          <p className="text-sm text-muted-foreground">Investigate farm sales and purchases across the firm: entitlements, tax reliefs, forestry and title risks, resolution options and the documents that go with them.</p>
        </div>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={`/${TOOL_ID}/settings`}>Settings</Link>
          <Button disabled={loading} onClick={() => void loadSample()}>{loading ? 'Loading…' : 'Load sample'}</Button>
        </div>
      </div>
      <Disclaimer />
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([label, value, alert]) => (
          <Card key={label} data-testid="aft-hub-tile" className={alert ? 'border-red-600' : ''}>
            <CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className="text-2xl font-semibold">{value}</p></CardContent>
          </Card>
        ))}
      </div>
      {(critical > 0 || high > 0) && (
        <section role="alert" aria-label="Firm Farm Transaction alerts" className="flex flex-wrap items-center gap-2 rounded-md border border-red-600 p-3 text-sm">
          <span className="font-medium">Firm Farm Transaction alerts</span>
          <Badge className="bg-red-700 text-white">{critical} critical</Badge>
          <Badge className="bg-orange-700 text-white">{high} high</Badge>
          <span>across {plural(withDefects, 'matter')}.</span>
        </section>
      )}
      <TabBar items={hubTabs} active={tab} onSelect={setTab} label="Farm transactions hub" idPrefix="aft-hub-tab" />
      {tab === 'cases' && (
        <div className="grid gap-4 md:grid-cols-[20rem_1fr]">
          <Card>
            <CardHeader><CardTitle className="text-base">New investigation</CardTitle><CardDescription>Opens a farm sale or purchase with this tool attached.</CardDescription></CardHeader>
            <CardContent className="space-y-2">
              <Field id="aft-new-title" label="Case title"><Input id="aft-new-title" placeholder="e.g. 12 Main St — title investigation" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
              <Field id="aft-new-ref" label="Reference"><Input id="aft-new-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
              <Field id="aft-new-client" label="Client"><Input id="aft-new-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
              <Button disabled={creating} onClick={() => void start()}>{creating ? 'Creating…' : 'Start investigation'}</Button>
            </CardContent>
          </Card>
          <div className="space-y-2">
            <Input aria-label="Search cases" placeholder="Search cases…" value={search} onChange={(e) => setSearch(e.target.value)} />
            <HubCaseList cases={shownCases} toolId={TOOL_ID} testId="aft-hub-case" />
          </div>
        </div>
      )}
      {tab === 'templates' && (
        <TemplateLibraryList templates={(templates.data ?? []).map(view)} categories={templateCategories} selectedId={null} onSelect={(t) => openTemplate(t.id)} categoryFilter={null} title="Templates" />
      )}
      {tab === 'recent' && (
        <ul className="divide-y rounded-md border">
          {newest.map((h) => (
            <li key={h.document.id}>
              <button type="button" className="flex w-full justify-between gap-2 p-3 text-left text-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
                onClick={() => navigate(tabHref(h.document.matter_id, 'archive'))}>
                <span><span className="font-medium">{h.document.title}</span> — {h.matter_title}</span>
                <span className="text-muted-foreground">{dateTimeIE(h.document.created_at)}</span>
              </button>
            </li>
          ))}
          {newest.length === 0 && <li className="p-3 text-sm text-muted-foreground">No recent documents.</li>}
        </ul>
      )}
      {tab === 'guide' && (
        <div className="space-y-4">
          <Disclaimer />
          <div><h2 className="text-xl font-semibold">Firm hub guide</h2><p className="text-sm text-muted-foreground">Practice-wide title defect tracking across all matters.</p></div>
          <div className="grid gap-3 md:grid-cols-2">
            <Card><CardHeader><CardTitle className="text-base">Starting a new investigation</CardTitle></CardHeader>
              <CardContent className="text-sm">Create a case under Cases, then open it and import the property, parties and search findings from the linked tools on the Overview tab.</CardContent></Card>
            <Card><CardHeader><CardTitle className="text-base">Critical defect monitoring</CardTitle></CardHeader>
              <CardContent className="text-sm">The dashboard and case hub show critical and high-risk defect counts. Review these matters before exchange and completion.</CardContent></Card>
          </div>
        </div>
      )}
    </div>
  )
}
