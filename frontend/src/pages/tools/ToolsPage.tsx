// The tools page (enabled tools by group) and the tool hub pages. A tool
// that registers a page of its own gets it at /tools/<id>; the rest share the
// generic hub.
import { Suspense, useEffect, useMemo, useState } from 'react'
import { Navigate, useNavigate, useParams } from 'react-router-dom'
import { toast } from 'sonner'
import { ArrowRight, Plus } from 'lucide-react'
import type { CreateMatterInput } from '../../api/matters'
import { PageHeader } from '../../components/layout/PageHeader'
import { MatterCardGrid } from '../../components/matters/MatterCards'
import { ConfirmDialog, PageSkeleton, SearchInput } from '../../components/common'
import { Button } from '../../components/ui/button'
import { HubHero } from '../../components/tool/HubHero'
import { Card, CardContent } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Field, Input } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { buildToolNavigation, checkToolAccess, getTool, isMobileMode, toolPath, toolRegistry, useIsMobile, deadlineDiaryPath } from '../../lib/tools'
import { useMatters } from '../../lib/useMatters'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings } from '../../providers/SettingsProvider'
import { NotFoundPage, NotYetAvailablePage } from '../simplePages'
import { DELETE_CASE_TEXT } from '../../lib/matters'
import { caseOwnerProfileId } from '../../lib/caseOwner'
import { blankAsNull } from '../../lib/blankAsNull'

/** The tools with a page of their own (built or not yet); the others open a case chooser. */
export const dedicatedHubToolIds: readonly string[] = toolRegistry.filter((t) => t.Hub !== null).map((t) => t.id)

interface ChooserMatter {
  id: string
  title: string
  reference: string | null
  client_name: string | null
}

export function filterChooserMatters<M extends ChooserMatter>(matters: readonly M[], query: string): M[] {
  const q = query.trim().toLowerCase()
  const hit = (s: string | null) => !!s && s.toLowerCase().includes(q)
  return (q ? matters.filter((m) => hit(m.title) || hit(m.reference) || hit(m.client_name)) : [...matters]).slice(0, 12)
}

/** The tools page, or on a phone the deadline diary (the tool a phone keeps). */
export function ToolsRoute() {
  return useIsMobile() ? <Navigate to={deadlineDiaryPath} replace /> : <ToolsPage />
}

export function ToolsPage() {
  const { settings } = useAppSettings()
  const navigate = useNavigate()
  const groups = buildToolNavigation(settings)
  const [chooserTool, setChooserTool] = useState<string | null>(null)
  const [query, setQuery] = useState('')
  const { matters } = useMatters({ status: 'active' })
  const chooserName = getTool(chooserTool)?.name ?? 'tool'
  const shown = filterChooserMatters(matters, query)

  return (
    <div>
      <PageHeader title="Tools" description="The tools switched on for this firm. Switch on more under Settings → Legal tools." breadcrumbs={[{ label: 'Tools' }]} />
      <div className="space-y-8">
        {groups.map(({ group, items }) => (
          <section key={group.id} aria-labelledby={`tools-group-${group.id}`}>
            <h2 id={`tools-group-${group.id}`} className="mb-3 text-lg font-semibold">{group.label}</h2>
            <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
              {items.map((item) => {
                const tool = getTool(item.id)!
                const Icon = tool.icon
                return (
                  <Card key={item.id} className="flex flex-col" data-testid={`tool-card-${item.id}`}>
                    <CardContent className="flex flex-1 flex-col gap-3 pt-6">
                      <div className="flex items-center gap-3">
                        <span className="flex size-10 shrink-0 items-center justify-center rounded-md bg-primary/10 text-primary"><Icon aria-hidden="true" className="size-5" /></span>
                        <h3 className="font-semibold">{tool.name}</h3>
                      </div>
                      {/* The clamp box keeps its two lines' height: stretched by the card, it would show part of the third under the ellipsis. */}
                      <p className="line-clamp-2 text-sm text-muted-foreground" data-testid="tool-card-description">{tool.description}</p>
                      <Button variant="outline" className="mt-auto self-start" aria-label={`Open ${tool.name}`}
                        onClick={() => (dedicatedHubToolIds.includes(item.id) ? navigate(toolPath(item.id)) : setChooserTool(item.id))}>
                        Open<ArrowRight aria-hidden="true" />
                      </Button>
                    </CardContent>
                  </Card>
                )
              })}
            </div>
          </section>
        ))}
      </div>
      <Dialog open={chooserTool !== null} onOpenChange={(o) => !o && setChooserTool(null)}>
        <DialogContent>
          <DialogHeader><DialogTitle>Open {chooserName}</DialogTitle><DialogDescription>Choose a case to work in context.</DialogDescription></DialogHeader>
          <Input aria-label="Search cases" placeholder="Search cases…" value={query} onChange={(e) => setQuery(e.target.value)} />
          <ul className="max-h-64 divide-y overflow-y-auto rounded-md border">
            {shown.length === 0 ? <li className="p-3 text-sm text-muted-foreground">No matching cases</li> : shown.map((m) => (
              <li key={m.id}>
                <button type="button" className="w-full p-3 text-left text-sm hover:bg-accent" onClick={() => { const t = chooserTool; setChooserTool(null); navigate(`/matters/${m.id}/overview?tool=${t}`) }}>
                  <span className="font-medium">{blankAsNull(m.reference) ?? m.title}</span>{m.client_name && <span className="text-muted-foreground"> · {m.client_name}</span>}
                </button>
              </li>
            ))}
          </ul>
          <DialogFooter><Button variant="outline" onClick={() => setChooserTool(null)}>Cancel</Button></DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}

export function ToolHubPage() {
  const { toolId } = useParams()
  const { settings, loading } = useAppSettings()
  const mobile = useIsMobile()
  const navigate = useNavigate()
  const tool = getTool(toolId)
  const access = toolId ? checkToolAccess(toolId, settings, mobile) : 'usable'

  useEffect(() => {
    // A tool the registry does not know shows the not-found page where it is.
    if (loading || !toolId || !tool) return
    if (access === 'desktop-only') {
      // A window that is still taking its size can match the phone width for a
      // moment; only leave the page if it is still a phone a little later.
      const timer = window.setTimeout(() => {
        if (checkToolAccess(toolId, settings, isMobileMode()) !== 'desktop-only') return
        toast.info('This tool is desktop-only. Opening Deadline Diary.')
        navigate(deadlineDiaryPath, { replace: true })
      }, 250)
      return () => window.clearTimeout(timer)
    } else if (access === 'disabled') {
      toast.error('This tool is disabled in Settings → Tools.')
      navigate(mobile ? deadlineDiaryPath : '/tools', { replace: true })
    }
  }, [loading, toolId, tool, access, mobile, navigate, settings])

  if (!toolId || !tool) return <NotFoundPage />
  if (!loading && access !== 'usable') return null
  const { Hub } = tool
  if (Hub === 'pending') return <NotYetAvailablePage title={tool.name} />
  if (Hub) return <Suspense fallback={<PageSkeleton />}><Hub /></Suspense>
  return <GenericToolHub toolId={toolId} />
}

function GenericToolHub({ toolId }: { toolId: string }) {
  const tool = getTool(toolId)!
  const Icon = tool.icon
  const navigate = useNavigate()
  const { session, solicitorProfiles } = useProfile()
  const { matters, createMatter, deleteMatter, duplicateMatter, exportMatter } = useMatters()
  const [search, setSearch] = useState('')
  const [newCaseOpen, setNewCaseOpen] = useState(false)
  const [pendingDeleteId, setPendingDeleteId] = useState<string | null>(null)
  const [creating, setCreating] = useState(false)
  const [caseTitle, setCaseTitle] = useState('')
  const [caseReference, setCaseReference] = useState('')
  const [caseClientName, setCaseClientName] = useState('')
  const cases = useMemo(() => matters.filter((m) => m.attached_tool_ids.includes(toolId) || m.primary_tool_id === toolId), [matters, toolId])
  const active = cases.filter((m) => m.status === 'active').length

  async function create() {
    if (!caseTitle.trim() || !session) {
      toast.error('Case title is required')
      return
    }
    setCreating(true)
    try {
      const profileId = caseOwnerProfileId(session, solicitorProfiles)
      const input = { title: caseTitle.trim(), reference: caseReference.trim() || undefined, client_name: caseClientName.trim() || undefined, profile_id: profileId, tool_ids: [toolId] }
      // No matter type: the back end files such a case as a residential purchase.
      const m = await createMatter(input as CreateMatterInput)
      setNewCaseOpen(false)
      setCaseTitle('')
      setCaseReference('')
      setCaseClientName('')
      navigate(`/matters/${m.id}`)
    } catch (err) {
      failToast('Failed to create case', err)
    } finally {
      setCreating(false)
    }
  }

  return (
    <div className="space-y-6">
      <HubHero toolId={toolId} icon={Icon} eyebrow="Tool hub — not the main cases dashboard" heading={tool.name} description={tool.description}
        actions={<>
          {toolId === 'stamp-duty' && <Button variant="outline" onClick={() => navigate('/stamp-duty/calculator')}>Quick calculator</Button>}
          <Button size="lg" onClick={() => setNewCaseOpen(true)}><Plus aria-hidden="true" />New case</Button>
        </>}>
        <p className="text-sm text-muted-foreground">Cases listed below belong only to this tool. Use <strong>All cases</strong> in the sidebar to see every case across tools.</p>
      </HubHero>
      <div className="grid gap-4 sm:grid-cols-3">
        {([['Cases for this tool', cases.length], ['Active', active], ['Archived / other', cases.length - active]] as const).map(([label, n]) => (
          <Card key={label}><CardContent className="pt-6"><p className="text-sm text-muted-foreground">{label}</p><p className="text-2xl font-semibold">{n}</p></CardContent></Card>
        ))}
      </div>
      <section className="space-y-3">
        <div className="flex flex-wrap items-end justify-between gap-2">
          <div><h2 className="text-lg font-semibold">{tool.name} cases</h2><p className="text-sm text-muted-foreground">Open, duplicate, or export cases linked to this tool.</p></div>
          <SearchInput value={search} onChange={setSearch} placeholder="Search cases…" />
        </div>
        <MatterCardGrid matters={cases} searchQuery={search.trim()} onOpen={(id) => navigate(`/matters/${id}`)}
          onDuplicate={(id) => void duplicateMatter(id).catch((err) => failToast('Failed to duplicate case', err))} onExport={(id) => void exportMatter(id)} onDelete={setPendingDeleteId} />
      </section>
      <Dialog open={newCaseOpen} onOpenChange={setNewCaseOpen}>
        <DialogContent>
          <DialogHeader><DialogTitle>New {tool.name} case</DialogTitle><DialogDescription>Create a case linked to {tool.name}. You can add client and property details in the workspace.</DialogDescription></DialogHeader>
          <Field id="hub-case-title" label="Case title"><Input id="hub-case-title" placeholder="e.g. 12 Main Street, Navan — Byrne purchase" value={caseTitle} onChange={(e) => setCaseTitle(e.target.value)} /></Field>
          <Field id="hub-case-ref" label="Reference (optional)"><Input id="hub-case-ref" value={caseReference} onChange={(e) => setCaseReference(e.target.value)} /></Field>
          <Field id="hub-case-client" label="Client name (optional)"><Input id="hub-case-client" value={caseClientName} onChange={(e) => setCaseClientName(e.target.value)} /></Field>
          <DialogFooter>
            <Button variant="outline" onClick={() => setNewCaseOpen(false)}>Cancel</Button>
            <Button disabled={creating} onClick={() => void create()}>{creating ? 'Creating…' : 'Create case'}</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <ConfirmDialog open={pendingDeleteId !== null} onOpenChange={(o) => !o && setPendingDeleteId(null)} title="Delete case?" description={DELETE_CASE_TEXT} confirmLabel="Delete" destructive
        onConfirm={() => { const id = pendingDeleteId; setPendingDeleteId(null); if (id) void deleteMatter(id).catch(() => {}) }} />
    </div>
  )
}
