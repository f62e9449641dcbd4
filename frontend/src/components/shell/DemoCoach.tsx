// The guided tour of the demonstration pack: a hero card on the home page and
// a panel at the top of a DEMO matter's hub, sharing one progress state.
import { useCallback, useEffect, useRef, useState } from 'react'
import { useLocation, useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { ArrowRight, Briefcase, CheckCircle2, ClipboardCheck, Compass, FileText, FormInput, Loader2, MapPin, PartyPopper, Scale, Sparkles, Wrench, X, type LucideIcon } from 'lucide-react'
import { DEMO_COACH_EVENT, defaultDemoCoachState, demoCoachCountedSteps, demoCoachProgress, demoCoachStepIds, hideDemoCoach, readDemoCoachState, showDemoCoach, writeDemoCoachState, type DemoCoachState, type DemoCoachStepId } from '../../lib/demoCoach'
import { cn } from '../../lib/cn'
import { isNotBuilt } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { useLoadShowcasePack, useShowcaseStatus } from '../../lib/useShowcase'
import { useAppSettings } from '../../providers/SettingsProvider'
import { useDemoLoadQuestion } from './DemoLoadQuestion'
import { useTurnOffDemoPrompts } from './useTurnOffDemoPrompts'
import { Badge } from '../ui/badge'
import { Button } from '../ui/button'

interface DemoCoachStep {
  id: DemoCoachStepId
  title: string
  body: string
  ctaLabel: string
  icon: LucideIcon
}

export function demoCoachSteps(reference: string, isDemo01: boolean): DemoCoachStep[] {
  const tour = 'Tour opens three flagship tools next (CFS, ROT, Stamp Duty); the rest stay as cards.'
  return [
    { id: 'load', title: 'Load the Kesterby demo pack', body: 'Eleven showcase matters with tools pre-attached, sample data, firm letters, and templates — the full practice file story.', ctaLabel: 'Load demo pack', icon: Sparkles },
    { id: 'meet', title: `Open ${reference} Overview`, body: 'Client, property, and price live once on the case file. Autofill pushes them into every tool — no re-typing.', ctaLabel: `Open ${reference}`, icon: MapPin },
    { id: 'tools', title: 'Tools tab — everything on this file', body: isDemo01 ? tour : `Tools attached to this file. ${tour}`, ctaLabel: 'Open Tools tab', icon: Wrench },
    { id: 'tool_cfs', title: 'Contract for Sale', body: 'Primary conveyancing tool — parties and property already filled from the hub. Browse the workspace tabs (sample data is loaded).', ctaLabel: 'Open Contract for Sale', icon: FileText },
    { id: 'tool_rot', title: 'Requisitions on Title', body: 'Title requisitions with matter data pre-filled. This is where the purchase investigation lives.', ctaLabel: 'Open Requisitions', icon: Scale },
    { id: 'tool_sd', title: 'Stamp Duty', body: 'Calculator and return prep — purchase price flows from the matter. Export a schedule; ROS filing stays on Revenue.', ctaLabel: 'Open Stamp Duty', icon: Briefcase },
    { id: 'documents', title: 'Documents — Files (Word & PDF)', body: 'Case Hub → Documents → Files tab. Pre-generated Kesterby letters should be listed (client progress, notices). Open Word to amend or PDF to send. If empty, use Refresh demo files.', ctaLabel: 'Open Documents (Files)', icon: FileText },
    { id: 'templates', title: 'Templates — generate new firm docs', body: 'Documents → Templates: map firm DOCX placeholders, preview, export Word/PDF back into the case file.', ctaLabel: 'Open Templates', icon: FileText },
    { id: 'forms_live', title: 'Official form — LR Form 3', body: 'Live Tailte-style form. Click Fetch & autofill, check the fill report, Export, then Mark done.', ctaLabel: 'Open LR Form 3', icon: FormInput },
    { id: 'forms_prep', title: 'Official form — SD1 prep-pack', body: 'Practice stamp duty pack with autofill — not live ROS filing. Load & export, then Mark done.', ctaLabel: 'Open SD1', icon: FormInput },
    { id: 'completion', title: 'Completion tab', body: 'Completion spine: funds checks, CoT, lender pack, and the conveyancing pipeline close-out — demo modules for the finish line.', ctaLabel: 'Open Completion', icon: ClipboardCheck },
    { id: 'done', title: 'Full DEMO-01 story complete', body: "You've walked Overview → Tools (CFS / ROT / Stamp Duty) → Documents & Templates → Forms → Completion. Other DEMO files cover probate, litigation, farm — open them from Clients anytime.", ctaLabel: 'Back to Home', icon: PartyPopper },
  ]
}

export function demoStepRoute(step: DemoCoachStepId, target: string | null): string | null {
  if (step === 'done') return '/'
  if (!target) return step === 'load' ? null : '/matters'
  const hub = `/matters/${target}`
  const routes: Partial<Record<DemoCoachStepId, string>> = {
    meet: `${hub}?tab=overview`, tools: `${hub}?tab=tools`,
    tool_cfs: `${hub}/overview?tool=contract-for-sale`, tool_rot: `${hub}/overview?tool=requisitions-on-title`, tool_sd: `${hub}/overview?tool=stamp-duty`,
    documents: `${hub}?tab=documents&documentsTab=files`, templates: `${hub}?tab=documents&documentsTab=templates`,
    forms_live: `${hub}?tab=forms&form=LR_FORM_3`, forms_prep: `${hub}?tab=forms&form=SD1`, completion: `${hub}?tab=completion`,
  }
  return routes[step] ?? null
}

function nextStep(id: DemoCoachStepId): DemoCoachStepId {
  const i = demoCoachStepIds.indexOf(id)
  return demoCoachStepIds[Math.min(i + 1, demoCoachStepIds.length - 1)]
}

/** Whether the address shows what the current step asks for (panel variant). */
export function stepReached(step: DemoCoachStepId, pathname: string, query: URLSearchParams, target: string, documentCount?: number): boolean {
  const tab = query.get('tab') ?? 'overview'
  const tool = query.get('tool')
  const form = query.get('form')
  switch (step) {
    case 'meet': return (tab === 'overview' || pathname.endsWith(`/matters/${target}`)) && !pathname.includes('/overview') && !tool
    case 'tools': return tab === 'tools'
    case 'tool_cfs': return tool === 'contract-for-sale'
    case 'tool_rot': return tool === 'requisitions-on-title'
    case 'tool_sd': return tool === 'stamp-duty'
    case 'documents': return tab === 'documents' && query.get('documentsTab') !== 'templates' && typeof documentCount === 'number' && documentCount > 0
    case 'templates': return tab === 'documents' && query.get('documentsTab') === 'templates'
    case 'forms_live': return tab === 'forms' && (form === 'LR_FORM_3' || form === 'lr_form_3')
    case 'forms_prep': return tab === 'forms' && (form === 'SD1' || form === 'sd1')
    case 'completion': return tab === 'completion'
    default: return false
  }
}

export interface DemoCoachProps {
  variant: 'hero' | 'panel'
  matterId?: string
  matterReference?: string
  documentCount?: number
  onLoadedPack?: () => void
  onRefreshDocuments?: () => Promise<void>
  className?: string
}


export function DemoCoach({ variant, matterId, matterReference, documentCount, onLoadedPack, onRefreshDocuments, className }: DemoCoachProps) {
  const { settings } = useAppSettings()
  const { turnOff, saving } = useTurnOffDemoPrompts('Demo prompts turned off. Re-enable in Settings → Demo Data.')
  const navigate = useNavigate()
  const location = useLocation()
  const [state, setState] = useState<DemoCoachState>(readDemoCoachState)
  const status = useShowcaseStatus()
  const { ask: askDemoLoad, question: demoLoadQuestion } = useDemoLoadQuestion()
  const loadShowcase = useLoadShowcasePack(askDemoLoad)
  // Unknown until the first answer; a failed read counts as none loaded.
  const count = status.isPending ? null : (status.data?.demo_matter_count ?? 0)
  const primary = status.data?.demo_primary_matter_id ?? null
  const [busy, setBusy] = useState(false)

  useEffect(() => {
    const reread = () => setState(readDemoCoachState())
    window.addEventListener(DEMO_COACH_EVENT, reread)
    return () => window.removeEventListener(DEMO_COACH_EVENT, reread)
  }, [])
  const change = useCallback((next: DemoCoachState) => {
    writeDemoCoachState(next)
    setState(next)
  }, [])

  // The step follows what is loaded: no demo matters means back to loading.
  useEffect(() => {
    if (count === null || state.dismissed) return
    if (count === 0 && state.stepId !== 'load' && state.stepId !== 'done') change({ ...state, stepId: 'load' })
    else if (count > 0 && state.stepId === 'load') change({ ...state, stepId: 'meet', completed: state.completed.includes('load') ? state.completed : [...state.completed, 'load'] })
  }, [count, state, change])

  const target = matterId ?? primary
  const complete = useCallback((current: DemoCoachState, step: DemoCoachStepId, next?: DemoCoachStepId) => {
    const completed = current.completed.includes(step) ? current.completed : [...current.completed, step]
    change({ ...current, completed, stepId: next ?? (step === 'done' ? 'done' : nextStep(step)) })
  }, [change])

  // A step left by "Skip" or "Mark done" is not completed again by the address
  // it was left on: the step after it waits for the next move, so one press
  // moves the tour one step.
  const address = location.pathname + location.search
  const leftAt = useRef<string | null>(null)
  useEffect(() => {
    if (leftAt.current !== null && leftAt.current !== address) leftAt.current = null
    if (variant !== 'panel' || state.dismissed || !target || leftAt.current === address) return
    if (stepReached(state.stepId, location.pathname, new URLSearchParams(location.search), target, documentCount)) complete(state, state.stepId)
  }, [variant, state, target, address, location.pathname, location.search, documentCount, complete])
  const completeByHand = (next?: DemoCoachStepId) => {
    leftAt.current = address
    complete(state, state.stepId, next)
  }

  const reference = matterReference?.startsWith('DEMO-') ? matterReference : 'DEMO-01'
  const steps = demoCoachSteps(reference, !matterReference || matterReference === 'DEMO-01')
  const step = steps.find((s) => s.id === state.stepId) ?? steps[0]

  // Without the demonstration files in this build there is nothing to guide through.
  if (settings.demo?.hide_demo_ui || count === null || (status.isError && isNotBuilt(status.error))) return null
  if (variant === 'panel' && !matterReference?.startsWith('DEMO-')) return null
  if (state.dismissed) {
    if (variant === 'panel') return null
    return (
      <div className={cn('flex flex-wrap items-center gap-3 rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900', className)} data-testid="demo-coach-resume">
        <div className="flex-1"><p className="font-medium">Guided demo</p><p>Full DEMO-01 walkthrough — tools, documents, forms, completion.</p></div>
        <Button variant="outline" size="sm" onClick={showDemoCoach}><Sparkles aria-hidden="true" />Show guided demo</Button>
      </div>
    )
  }

  async function loadPack() {
    setBusy(true)
    try {
      const outcome = await loadShowcase()
      if (outcome.declined) return
      const r = outcome.report
      const parts = [[r?.matters_created, 'matters'], [r?.demo_documents_generated, 'documents'], [r?.samples_loaded, 'tool samples']]
        .filter(([n]) => typeof n === 'number' && n > 0).map(([n, l]) => `${n} ${l}`)
      if (r?.errors?.length) toast.warning('Demo pack loaded with warnings', { description: r.errors.slice(0, 3).join('; ') })
      else toast.success(parts.length ? `Demo pack loaded — ${parts.join(', ')}` : 'Demo pack loaded')
      complete(readDemoCoachState(), 'load', 'meet')
      onLoadedPack?.()
      await onRefreshDocuments?.()
    } catch (err) {
      failToast('Failed to load demo pack', err)
    } finally {
      setBusy(false)
    }
  }

  async function refreshFiles() {
    setBusy(true)
    try {
      const outcome = await loadShowcase()
      if (outcome.declined) return
      const r = outcome.report
      const generated = r?.demo_documents_generated ?? 0
      toast.success(generated > 0 ? `Refreshed — ${generated} demo documents generated` : 'Demo pack re-applied (check Documents → Files)')
      await onRefreshDocuments?.()
      onLoadedPack?.()
    } catch (err) {
      failToast('Refresh failed', err)
    } finally {
      setBusy(false)
    }
  }

  function skip() {
    if (state.stepId === 'done') return
    const following = nextStep(state.stepId)
    if (following !== 'load' && following !== 'done' && (count ?? 0) === 0) {
      toast('Load the demo pack first, or hide the coach for now.')
      return
    }
    completeByHand(following)
  }

  function primaryAction() {
    if (state.stepId === 'load') return void loadPack()
    const route = demoStepRoute(state.stepId, target)
    if (route) navigate(route)
  }

  const { done, percent } = demoCoachProgress(state)
  const atDone = state.stepId === 'done'
  const position = Math.min(demoCoachStepIds.indexOf(state.stepId) + 1, demoCoachCountedSteps.length)
  const Icon = step.icon
  const hero = variant === 'hero'
  const primaryDisabled = (state.stepId === 'load' && busy) || (state.stepId !== 'load' && !atDone && !target && (count ?? 0) === 0)

  return (
    <section data-testid="demo-coach" data-variant={variant} data-step={state.stepId} aria-label="Guided demo"
      className={cn('space-y-3 rounded-lg border p-4', hero ? 'bg-gradient-to-br from-green-900 to-slate-800 p-6 text-white' : 'sticky top-0 z-10 border-l-4 border-l-green-600 bg-green-50 text-green-950', className)}>
      {hero && <p className="text-xs font-semibold tracking-wide uppercase opacity-80">Start here · full DEMO-01 product tour</p>}
      <div className="flex items-start gap-3">
        <span className="flex size-9 shrink-0 items-center justify-center rounded-md bg-white/20">{atDone ? <CheckCircle2 aria-hidden="true" className="size-5" /> : <Compass aria-hidden="true" className="size-5" />}</span>
        <div className="min-w-0 flex-1">
          <p className="flex items-center gap-2 text-xs font-medium">Guided demo{!atDone && <Badge variant="secondary">Step {position} of 11</Badge>}</p>
          <h2 className="font-semibold">{step.title}</h2>
          <p className="text-sm opacity-90">{step.body}</p>
          {state.stepId === 'documents' && documentCount === 0 && <p className="mt-1 text-sm">No files on this matter yet. Click <strong>Refresh demo files</strong> to re-generate firm Word/PDF letters into Documents → Files.</p>}
        </div>
        <button type="button" aria-label="Hide coach for now" onClick={hideDemoCoach} className="rounded p-1 hover:bg-white/20"><X aria-hidden="true" className="size-4" /></button>
      </div>
      <div className="space-y-1">
        <p className="flex justify-between text-xs"><span>{atDone ? 'All steps complete' : `${done} of 11 steps done`}</span><span>{percent}%</span></p>
        <div className="h-1.5 rounded-full bg-black/10"><div className="h-1.5 rounded-full bg-green-500" style={{ width: `${percent}%` }} /></div>
      </div>
      {hero && !atDone && (
        <ol className="hidden flex-wrap gap-1 sm:flex">
          {demoCoachCountedSteps.map((id) => {
            const s = steps.find((x) => x.id === id)!
            const label = s.title.split('—')[0].trim().slice(0, 18)
            return <li key={id} className={cn('flex items-center gap-1 rounded-full px-2 py-0.5 text-xs', id === state.stepId ? 'bg-white text-green-900' : 'bg-white/10')}>{state.completed.includes(id) && <CheckCircle2 aria-hidden="true" className="size-3" />}{label}</li>
          })}
        </ol>
      )}
      <div className="flex flex-wrap gap-2">
        {atDone ? (
          <>
            <Button size="sm" variant="secondary" onClick={() => change((count ?? 0) === 0 ? defaultDemoCoachState() : { stepId: 'meet', dismissed: false, completed: ['load'] })}>Run again</Button>
            <Button size="sm" variant="secondary" onClick={() => navigate('/matters')}>Browse all DEMO matters</Button>
          </>
        ) : (
          <>
            <Button size="sm" variant="secondary" disabled={primaryDisabled} onClick={primaryAction}>
              {busy ? <><Loader2 aria-hidden="true" className="animate-spin" />Loading…</> : <><Icon aria-hidden="true" />{step.ctaLabel}{state.stepId !== 'load' && <ArrowRight aria-hidden="true" />}</>}
            </Button>
            {state.stepId === 'documents' && <Button size="sm" variant="ghost" disabled={busy} onClick={() => void refreshFiles()}>Refresh demo files</Button>}
            <Button size="sm" variant="ghost" onClick={skip}>Skip</Button>
            {variant === 'panel' && state.stepId !== 'load' && <Button size="sm" variant="ghost" onClick={() => completeByHand()}>Mark done</Button>}
            <Button size="sm" variant="ghost" onClick={hideDemoCoach}>Hide for now</Button>
          </>
        )}
        <Button size="sm" variant="ghost" disabled={saving} onClick={() => void turnOff()}>Turn off demo</Button>
      </div>
      {demoLoadQuestion}
    </section>
  )
}
