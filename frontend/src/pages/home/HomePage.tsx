// The home dashboard: greeting, figures, the conveyancing pipeline, what needs
// attention and the first steps. The tools' figures and attention rows come
// from the home cards the tools register (see `homeCard` in the tool
// definition); a tool the back end lacks shows no card, and the shell's own
// data-safety cards fill the row.
import { Link, Navigate, useNavigate } from 'react-router-dom'
import { useQueries, useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { AlertTriangle, ArrowRight, Briefcase, CalendarClock, Columns3, FolderOpen, Plus, Shield, Sparkles } from 'lucide-react'
import { dataSafetyEnsureVault, dataSafetyGetStatus } from '../../api/dataSafety'
import { pipelineGetConveyancing } from '../../api/firm'
import { openFolderOrReveal } from '../../lib/browserDownload'
import { PageHeader } from '../../components/layout/PageHeader'
import { productTagline } from '../../components/layout/brand'
import { useNewMatterWizard } from '../../components/matters/NewMatterDialog'
import { DemoCoach } from '../../components/shell/DemoCoach'
import { Badge, Skeleton } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import { errorText, isNotBuilt } from '../../lib/errorText'
import { reasonToast } from '../../lib/failToast'
import { lastFolder, pathWords } from '../../lib/platformWords'
import { countIE, plural } from '../../lib/plural'
import { showDemoCoach } from '../../lib/demoCoach'
import { queryKeys } from '../../lib/queryKeys'
import { greetingFor } from '../../lib/shellRules'
import type { AttentionRow } from '../../lib/toolDefinition'
import { deadlineDiaryPath, homeCards, useIsMobile } from '../../lib/tools'
import { useMatters } from '../../lib/useMatters'
import { useLoadShowcasePack, useShowcaseStatus } from '../../lib/useShowcase'
import { useDemoLoadQuestion } from '../../components/shell/DemoLoadQuestion'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings } from '../../providers/SettingsProvider'
import { dateTimeIE, todayIso, weekdayDateIE } from '../../lib/dates'
import { blankAsNull } from '../../lib/blankAsNull'
import type { Matter } from '../../api/matters'

export const pipelineStages = [
  { key: 'instructed', label: 'Instructed' },
  { key: 'exchanged', label: 'Exchanged' },
  { key: 'completion', label: 'Completion' },
  { key: 'closed', label: 'Closed' },
]

/**
 * The tools' attention rows, each showing the matter's reference and client as
 * the register knows them; a reference stored as blanks is none, so the row
 * keeps what the tool gave.
 */
export function namedByMatter(rows: AttentionRow[], matters: Pick<Matter, 'id' | 'reference' | 'client_name'>[]): AttentionRow[] {
  return rows.map((r) => {
    const m = r.matterId ? matters.find((x) => x.id === r.matterId) : undefined
    return { ...r, reference: blankAsNull(m?.reference) ?? r.reference, client: m?.client_name || r.client }
  })
}

export function ConveyancingPipelineCard({ showcaseEmpty = false, onLoadDemo }: { showcaseEmpty?: boolean; onLoadDemo?: () => void }) {
  const pipeline = useQuery({ queryKey: queryKeys.pipeline, queryFn: pipelineGetConveyancing, retry: false, refetchOnMount: 'always' })
  // A failed read shows the failure, never the board an earlier read drew.
  const failed = pipeline.isError
  const answer = failed ? null : pipeline.data ?? null
  const loading = pipeline.isPending

  const columns = answer?.columns ?? pipelineStages.map((s) => ({ ...s, matters: [] }))
  const total = answer?.total_count ?? 0
  const empty = !loading && !failed && total === 0
  const description = loading ? 'Loading active matters by stage…' : failed ? 'Could not load pipeline' : empty ? 'No active conveyancing matters yet' : `${plural(total, 'active matter')} by stage`
  return (
    <Card data-testid="pipeline-card">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><Columns3 aria-hidden="true" className="size-5" />Conveyancing pipeline</CardTitle>
        <CardDescription>{description}</CardDescription>
      </CardHeader>
      <CardContent>
        {failed && <p className="mb-3 text-sm text-muted-foreground">Try refreshing the page. If the problem persists, check Settings → Diagnostics.</p>}
        {empty ? (
          <div className="space-y-3 text-sm text-muted-foreground">
            <p>{showcaseEmpty ? 'Load the demonstration pack to see DEMO conveyancing matters across each stage.' : 'Create a conveyancing client file or open Clients to get started.'}</p>
            <div className="flex gap-2">
              {showcaseEmpty && onLoadDemo && <Button variant="outline" onClick={onLoadDemo}><Sparkles aria-hidden="true" />Load demonstration data</Button>}
              <Link to="/matters" className="text-primary hover:underline">Browse clients</Link>
            </div>
          </div>
        ) : (
          <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
            {columns.map((c) => (
              <div key={c.key} className="rounded-md border p-3" data-testid={`pipeline-column-${c.key}`}>
                <p className="mb-2 flex items-center justify-between text-xs font-semibold tracking-wide uppercase">{c.label}<Badge variant="secondary">{countIE(c.matters.length)}</Badge></p>
                {c.matters.length === 0 ? <p className="text-sm text-muted-foreground">—</p> : (
                  <ul className="space-y-1">
                    {c.matters.slice(0, 4).map((m) => (
                      <li key={m.id}>
                        <Link to={`/matters/${m.id}`} className="block rounded px-1 text-sm hover:bg-accent">
                          <span className="block truncate font-medium">{blankAsNull(m.reference) ?? m.title}</span>
                          {m.client_name && <span className="block truncate text-xs text-muted-foreground">{m.client_name}</span>}
                        </Link>
                      </li>
                    ))}
                  </ul>
                )}
              </div>
            ))}
          </div>
        )}
      </CardContent>
    </Card>
  )
}

function FigureCard({ icon: Icon, label, value, extra, alert, onClick, testId, failed }: { icon: typeof Briefcase; label: string; value: string; extra?: React.ReactNode; alert?: boolean; onClick?: () => void; testId: string; failed?: string | null }) {
  const body = (
    <CardContent className="space-y-1 pt-6 text-left">
      <p className="flex items-center gap-2 text-sm text-muted-foreground"><Icon aria-hidden="true" className="size-4" />{label}</p>
      <p className="text-2xl font-semibold" data-testid={`${testId}-value`}>{failed ? '—' : value}</p>
      {failed ? <p className="text-sm text-destructive" data-testid={`${testId}-failed`}>Could not load: {failed}</p> : extra}
    </CardContent>
  )
  return (
    <Card className={cn(alert && 'border-destructive')} data-testid={testId}>
      {onClick ? <button type="button" className="w-full rounded-lg hover:bg-accent/40" onClick={onClick}>{body}</button> : body}
    </Card>
  )
}

/**
 * How a figure's read ended: `absent` when the back end lacks its tool's commands
 * (the card is left out), `failed` with the reason when the read failed (the
 * card says so), neither while it loads or once it answered.
 */
function readState(q: { isError: boolean; error: unknown }): { absent: boolean; failed: string | null } {
  if (!q.isError) return { absent: false, failed: null }
  if (isNotBuilt(q.error)) return { absent: true, failed: null }
  return { absent: false, failed: errorText(q.error, 'the figures did not arrive') }
}

export function HomePage() {
  const { session } = useProfile()
  const { settings, branding } = useAppSettings()
  const mobile = useIsMobile()
  const navigate = useNavigate()
  const { openWizard } = useNewMatterWizard()
  // `mattersFailed`: the cases could not be read (the matters hook's toast says
  // why), which is no firm without cases.
  const { matters, loading, error: mattersFailed } = useMatters({ status: 'active' })
  const loaded = !loading
  const showcase = useShowcaseStatus()
  const { ask: askDemoLoad, question: demoLoadQuestion } = useDemoLoadQuestion()
  const loadShowcase = useLoadShowcasePack(askDemoLoad)
  const demoStatusLoading = showcase.isPending
  const noDemoMatters = showcase.isSuccess && !((showcase.data?.demo_matter_count ?? 0) > 0)
  const safety = settings.data_safety
  // Read again when the firm moves the vault or switches it off and on.
  const safetyQuery = useQuery({ queryKey: queryKeys.dataSafetyStatus(safety?.folder_path, safety?.enabled), queryFn: dataSafetyGetStatus, retry: false })
  const safetyStatus = safetyQuery.data
  const vaultPath = safetyStatus?.vault_path ?? ''
  const lastSave = safetyStatus?.last_save_at ?? ''

  const pid = session?.profileId ?? ''
  const isMaster = !!session?.isMaster
  const viewer = { viewerProfileId: pid, viewerIsMaster: isMaster }
  const today = todayIso()
  // The cards of the tools switched on; each reads again whenever the dashboard opens.
  const cards = homeCards(settings)
  const figures = useQueries({
    queries: cards.map(({ toolId, card }) => ({
      queryKey: ['home-figure', toolId, pid, isMaster],
      queryFn: async () => (await card.load()).default.figure(viewer),
      enabled: !!session,
      retry: false,
      refetchOnMount: 'always' as const,
    })),
  })
  const attentionCards = cards.filter((c) => c.card.attentionLabel)
  const attentionReads = useQueries({
    queries: attentionCards.map(({ toolId, card }) => ({
      queryKey: ['home-attention', toolId, pid, isMaster, today],
      queryFn: async () => {
        const readers = (await card.load()).default
        return readers.attention ? readers.attention(viewer, today) : []
      },
      enabled: !!session,
      retry: false,
      refetchOnMount: 'always' as const,
    })),
  })

  if (mobile) return <Navigate to="/matters" replace />
  if (!session) return null

  const demoUiShown = !settings.demo?.hide_demo_ui
  const firstRunEmpty = loaded && !mattersFailed && matters.length === 0 && (!demoUiShown || noDemoMatters)

  async function loadDemonstrationPack() {
    try {
      if ((await loadShowcase()).declined) return
      toast.success('Demonstration data loaded')
      showDemoCoach()
    } catch (err) {
      // The failure's own words, the fixed text only when it brings none, as
      // the first-run setup says the same failures.
      reasonToast('Failed to load demo data', err)
    }
  }

  async function openSafetyFolder() {
    try {
      await openFolderOrReveal(vaultPath, dataSafetyEnsureVault)
    } catch (err) {
      reasonToast('Could not open safety folder', err)
    }
  }

  const rows: AttentionRow[] = attentionCards.flatMap((_, i) => namedByMatter(attentionReads[i].data ?? [], matters))
  const safetyState = readState(safetyQuery)
  const attention = rows.slice(0, 8)
  // "Up to date" only when every source of these rows answered; otherwise say
  // which could not be checked.
  const attentionSources = attentionCards.map((c, i) => ({ label: c.card.attentionLabel!, state: readState(attentionReads[i]), pending: attentionReads[i].isPending }))
  const attentionPending = attentionSources.some((x) => x.pending && x.state.failed === null && !x.state.absent)
  const unchecked = attentionSources.filter((x) => x.state.absent || x.state.failed)
  const attentionEmptyText = unchecked.length > 0
    ? `Could not check ${unchecked.map((x) => `${x.label} — ${x.state.failed ?? 'not available'}`).join('; ')}.`
    : firstRunEmpty ? 'No deadlines yet — create a client file to get started.' : "Nothing urgent — you're up to date."
  const dash = '—'
  // Each tool's card keeps its own place in the row (its `order`); a place
  // whose tool is switched off shows the shell's own card for that place:
  // "Data safety" for the second, "Safety folder" for the third.
  const toolFigures = cards.flatMap(({ toolId, card }, i) => {
    const q = figures[i]
    const state = readState(q)
    if (state.absent) return []
    const f = q.data
    return [{
      slot: card.order,
      node: <FigureCard key={toolId} testId={card.testId} icon={card.icon} label={card.label} value={f ? f.value : dash} failed={state.failed} alert={!!f?.alert}
        extra={f?.note && <p className="text-sm text-destructive">{f.note}</p>} onClick={card.href ? () => navigate(card.href!) : undefined} />,
    }]
  })
  const shellFigures = safetyState.absent ? [] : [
    { slot: 2, node: <FigureCard key="safety" testId="figure-safety" icon={Shield} label="Data safety" value={safety?.enabled === false ? 'Off' : 'On'} failed={safetyState.failed}
      extra={<p className="text-xs text-muted-foreground">{lastSave ? `Last save mirrored ${dateTimeIE(lastSave)}` : `Saves copy to ${pathWords.fileManager}`}</p>} /> },
    { slot: 3, node: <FigureCard key="safety-folder" testId="figure-safety-folder" icon={FolderOpen} label="Safety folder" value={pathWords.openFolderShort} onClick={() => void openSafetyFolder()} failed={safetyState.failed}
      extra={<p className="truncate font-mono text-xs text-muted-foreground">{vaultPath ? lastFolder(vaultPath) : `Documents${pathWords.separator}…`}</p>} /> },
  ]
  const rowFigures = [...toolFigures, ...shellFigures.filter((s) => !toolFigures.some((t) => t.slot === s.slot))]
    .sort((a, b) => a.slot - b.slot)
    .map((f) => f.node)
  const dateLine = weekdayDateIE(new Date())

  return (
    <div className="space-y-8">
      {demoLoadQuestion}
      <PageHeader
        title={greetingFor(session.displayName)}
        description={`${dateLine} · ${productTagline}`}
        actions={<>
          <Link to="/matters" className={outlineLinkClass}>All clients</Link>
          <Button onClick={() => openWizard()}><Plus aria-hidden="true" />New client</Button>
        </>}
      />
      {branding.logo_data_url && (
        <Card data-testid="firm-card"><CardContent className="flex items-center gap-3 pt-6">
          <img src={branding.logo_data_url} alt="" className="size-10 object-contain" />
          {/* A name of blanks is no name, as the sidebar's brand reads it. */}
          <div><p className="font-medium">{(settings.firm?.firm_name ?? '').trim() || 'Your firm'}</p><p className="text-sm text-muted-foreground">{session.displayName}</p></div>
        </CardContent></Card>
      )}
      {demoUiShown && <DemoCoach variant="hero" />}
      {firstRunEmpty && (
        <Card data-testid="start-card">
          <CardHeader>
            <CardTitle className="text-lg">Start with a client file</CardTitle>
            <CardDescription>New client → fill essentials (name, property, price) → Continue file through contract, searches, requisitions, stamp, and close. Letters and forms from Produce on the hub.</CardDescription>
          </CardHeader>
          <CardContent className="flex flex-wrap gap-2">
            <Button onClick={() => openWizard()}><Plus aria-hidden="true" />New client</Button>
            <Button variant="outline" onClick={() => navigate(deadlineDiaryPath)}><CalendarClock aria-hidden="true" />Calendar</Button>
            {!safetyState.absent && <Button variant="outline" onClick={() => void openSafetyFolder()}><FolderOpen aria-hidden="true" />Safety folder</Button>}
            {noDemoMatters && <Button variant="ghost" onClick={() => void loadDemonstrationPack()}><Sparkles aria-hidden="true" />Optional: load demo pack</Button>}
          </CardContent>
        </Card>
      )}
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <FigureCard testId="figure-active" icon={Briefcase} label="Active clients" value={loading && !loaded ? dash : String(matters.length)} failed={mattersFailed} />
        {rowFigures}
      </div>
      {demoUiShown && <ConveyancingPipelineCard showcaseEmpty={!demoStatusLoading && noDemoMatters} onLoadDemo={() => void loadDemonstrationPack()} />}
      <section className="space-y-3" aria-labelledby="attention-h">
        <div className="flex items-end justify-between gap-2">
          <div><h2 id="attention-h" className="text-lg font-semibold">Needs attention</h2><p className="text-sm text-muted-foreground">Overdue deadlines and open risks — open a row to continue the file.</p></div>
          <Link to="/matters" className="flex items-center gap-1 text-sm text-primary hover:underline">View all<ArrowRight aria-hidden="true" className="size-4" /></Link>
        </div>
        {(loading && !loaded) || attentionPending ? <Skeleton className="h-20 w-full" /> : attention.length === 0 ? (
          <Card><CardContent className="pt-6 text-sm text-muted-foreground" data-testid="attention-empty">{attentionEmptyText}</CardContent></Card>
        ) : (
          <ul className="divide-y rounded-md border">
            {attention.map((r) => (
              <li key={r.id} className="flex items-center gap-3 p-3">
                <AlertTriangle aria-hidden="true" className="size-4 text-amber-600" />
                <div className="min-w-0 flex-1"><p className="font-medium">{r.reference}{r.client !== '—' && ` · ${r.client}`}</p><p className="text-sm text-muted-foreground">{r.reason}</p></div>
                <Button variant="outline" size="sm" onClick={() => navigate(r.href)}>Open</Button>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section className="space-y-3">
        <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">Start or continue</p>
        <div className="flex flex-wrap gap-3">
          <Button size="lg" onClick={() => openWizard()}>New client</Button>
          <Button size="lg" variant="outline" onClick={() => navigate('/matters')}>All clients</Button>
          <Button size="lg" variant="outline" onClick={() => navigate(deadlineDiaryPath)}>Calendar</Button>
          {demoUiShown && !demoStatusLoading && noDemoMatters && <Button size="lg" variant="ghost" onClick={() => void loadDemonstrationPack()}>Load demonstration data</Button>}
        </div>
      </section>
    </div>
  )
}
