// The tool's page at /tools/court-bundle: new bundle cases from a template in
// quick or full mode, the sample, and the bundle cases there are.
import { useEffect, useMemo, useRef, useState } from 'react'
import { useNavigate } from 'react-router-dom'
import { AlertTriangle } from 'lucide-react'
import { toast } from 'sonner'
import { HubCaseGrid } from '../../components/tool/HubCaseList'
import { HubHero } from '../../components/tool/HubHero'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { courtBundleApi, type BundleMode, type BundleTemplate } from './api'
import { actionFailed } from './BundleContext'
import { courtLevelLabel, TOOL_ID } from './model'
import { caseOwnerProfileId } from '../../lib/caseOwner'

export default function CourtBundleHub() {
  const { session, solicitorProfiles } = useProfile()
  const navigate = useNavigate()
  const { matters, loading: mattersLoading, createMatter } = useMatters()
  const cases = useMemo(() => matters.filter((m) => m.primary_tool_id === TOOL_ID || m.attached_tool_ids?.includes(TOOL_ID)), [matters])
  const [templates, setTemplates] = useState<BundleTemplate[]>([])
  // Until the templates are read the counter shows no figure, and a failed
  // read says so there: 0 would claim the firm has no templates.
  const [templatesRead, setTemplatesRead] = useState<'reading' | 'read' | 'failed'>('reading')
  const [chosen, setChosen] = useState<string | null>(null)
  const [mode, setMode] = useState<BundleMode>('quick')
  const [title, setTitle] = useState('')
  const [reference, setReference] = useState('')
  const [client, setClient] = useState('')
  const [creating, setCreating] = useState(false)
  const [loadingSample, setLoadingSample] = useState(false)

  // Read on entry and again whenever a template is chosen, so the cards show
  // the templates as they now stand; only the first read chooses for the user.
  const live = useRef(true)
  useEffect(() => () => { live.current = false }, [])
  function readTemplates(first: boolean) {
    courtBundleApi.listTemplates().then((list) => {
      if (!live.current) return
      setTemplates(list)
      setTemplatesRead('read')
      if (first && list.length) {
        setChosen((c) => c ?? list[0].id)
        setMode(list[0].mode_default)
      }
    }, (err) => {
      if (live.current) setTemplatesRead('failed')
      actionFailed('Failed to load bundle templates', err)
    })
  }
  useEffect(() => {
    live.current = true
    readTemplates(true)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [])

  const choose = (t: BundleTemplate) => { setChosen(t.id); setMode(t.mode_default); readTemplates(false) }
  const open = (id: string) => navigate(`/matters/${id}/overview?tool=${TOOL_ID}`)

  async function create() {
    if (!title.trim() || !session || !chosen) { toast.error('Case title and template are required'); return }
    setCreating(true)
    try {
      const profile = caseOwnerProfileId(session, solicitorProfiles)
      const m = await createMatter({
        title: title.trim(), reference: reference.trim() || undefined, client_name: client.trim() || null, profile_id: profile,
        matter_type: 'litigation_general', tool_ids: [TOOL_ID],
      })
      const d = await courtBundleApi.getDetail(m.id)
      await courtBundleApi.saveDetail({ ...d, meta: { ...d.meta, mode } })
      const applied = await courtBundleApi.applyTemplate(m.id, chosen)
      if (applied.meta.mode !== mode) await courtBundleApi.saveDetail({ ...applied, meta: { ...applied.meta, mode } })
      setTitle(''); setReference(''); setClient('')
      open(m.id)
    } catch (err) {
      actionFailed('Failed to create bundle case', err)
    } finally {
      setCreating(false)
    }
  }

  const sampleTarget = cases.find((m) => (m.reference ?? '').startsWith('DEMO-')) ?? cases[0] ?? null
  async function loadSample() {
    if (!sampleTarget) return
    setLoadingSample(true)
    try {
      await courtBundleApi.loadSampleData(sampleTarget.id)
      toast.success(`Sample bundle loaded for ${sampleTarget.title}`)
      open(sampleTarget.id)
    } catch (err) {
      actionFailed('Failed to load sample data', err)
    } finally {
      setLoadingSample(false)
    }
  }

  const chosenTemplate = templates.find((t) => t.id === chosen)

  return (
    <div className="space-y-4 p-4" data-testid="cb-landing">
      <HubHero toolId={TOOL_ID} eyebrow="Court Bundle Builder" heading="Assemble a court bundle"
        description="Pick a template, import PDFs, build your index, run compliance checks, and export a merged bundle. Multiple bundles per matter (core, supplementary, authorities)."
        actions={<Button variant="outline" disabled={loadingSample || !sampleTarget} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample (DEMO-08)'}</Button>}>
        <p className="mt-2 flex items-start gap-2 rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
          This tool assists with court bundle assembly and indexing only. Verify pagination, exhibit references, and court-specific requirements before filing. Personal data is stored locally on this device.
        </p>
      </HubHero>
      <div className="grid gap-2 sm:grid-cols-3">
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Bundle cases</p><p className="text-2xl font-semibold" data-testid="cb-count-cases">{cases.length}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Active</p><p className="text-2xl font-semibold">{cases.filter((m) => m.status === 'active').length}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Templates</p><p className="text-2xl font-semibold" data-testid="cb-count-templates">{templatesRead === 'read' ? templates.length : '—'}</p>
          {templatesRead === 'failed' && <p className="text-xs text-destructive">Could not be read</p>}</CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">New bundle case</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="grid gap-3 sm:grid-cols-3">
            <Field id="cb-new-title" label="Case title"><Input id="cb-new-title" placeholder="e.g. Halvorne v Dressick — Motion" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
            <Field id="cb-new-ref" label="Reference (optional)"><Input id="cb-new-ref" value={reference} onChange={(e) => setReference(e.target.value)} /></Field>
            <Field id="cb-new-client" label="Client name (optional)"><Input id="cb-new-client" value={client} onChange={(e) => setClient(e.target.value)} /></Field>
          </div>
          <div className="flex gap-2" role="group" aria-label="Mode">
            <Button variant={mode === 'quick' ? 'default' : 'outline'} aria-pressed={mode === 'quick'} onClick={() => setMode('quick')}>Quick mode</Button>
            <Button variant={mode === 'full' ? 'default' : 'outline'} aria-pressed={mode === 'full'} onClick={() => setMode('full')}>Full mode</Button>
          </div>
          <div className="grid gap-2 sm:grid-cols-3" role="group" aria-label="Template">
            {templates.map((t) => (
              <button key={t.id} type="button" aria-pressed={chosen === t.id} onClick={() => choose(t)} data-testid="cb-template-tile"
                className={`rounded-md border p-3 text-left text-sm hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring ${chosen === t.id ? 'border-primary ring-2 ring-primary' : ''}`}>
                <span className="block font-medium">{t.label}</span>
                <span className="block text-xs text-muted-foreground">{courtLevelLabel(t.court_level)} · {t.sections.filter((s) => s.required).length} required sections</span>
              </button>
            ))}
          </div>
          {chosenTemplate && <p className="text-xs text-muted-foreground">{mode === 'quick' ? 'Quick mode includes required sections only.' : 'Full mode includes all template sections.'}</p>}
          <Button size="lg" disabled={creating || !chosen || !title.trim()} onClick={() => void create()}>{creating ? 'Creating…' : 'Open bundle workspace'}</Button>
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Existing bundle cases</CardTitle>
          <CardDescription>Open, duplicate, or export cases linked to Court Bundle</CardDescription>
        </CardHeader>
        <CardContent className="space-y-2">
          <HubCaseGrid cases={cases} loading={!!mattersLoading} onOpen={open}
            onDuplicateFailed={(err) => actionFailed('Failed to duplicate case', err)} />
        </CardContent>
      </Card>
    </div>
  )
}
