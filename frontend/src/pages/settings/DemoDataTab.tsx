// Settings → Demo Data: the demonstration pack (eleven sample client files
// of the demonstration firm, "DEMO-01" to "DEMO-11") loaded, applied again or
// archived, and the demonstration prompts switched on or off. The back end
// marks the matters the pack made; only those are listed and archived, so a
// real client's file that happens to carry a "DEMO-" reference is untouched.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { Database, Loader2, Play, RefreshCw, ShieldCheck, Trash2 } from 'lucide-react'
import type { ShowcaseLoadResult } from '../../api/showcase'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Label } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { codeLabel } from '../../lib/codeLabel'
import { failToast } from '../../lib/failToast'
import { withDemoUiHidden } from '../../lib/settings'
import { getTool } from '../../lib/tools'
import { useLoadShowcasePack, useResetShowcase, useShowcaseStatus } from '../../lib/useShowcase'
import { useDemoLoadQuestion } from '../../components/shell/DemoLoadQuestion'
import { useAppSettings } from '../../providers/SettingsProvider'
import { plural } from '../../lib/plural'

/** What a load's toast reads: its counts and errors, not the per-matter report. */
type LoadCounts = Omit<ShowcaseLoadResult, 'matters'>

/** The parts of a load's toast, joined by ", ". */
export function loadSummary(r: LoadCounts | null): string {
  const n = (v: number | undefined) => v ?? 0
  const parts: string[] = []
  if (n(r?.matters_created) > 0) parts.push(`${n(r?.matters_created)} created`)
  if (n(r?.matters_updated) > 0) parts.push(`${n(r?.matters_updated)} updated`)
  parts.push(`${plural(n(r?.samples_loaded), 'sample dataset')} loaded`)
  if (n(r?.firm_templates_installed) > 0) parts.push(plural(n(r?.firm_templates_installed), 'firm template'))
  if (n(r?.demo_documents_generated) > 0) parts.push(`${plural(n(r?.demo_documents_generated), 'document')} generated`)
  return parts.join(', ')
}

/** The toast after a load: a warning when any sample reported an error. */
export function loadToast(r: LoadCounts | null): { kind: 'success' | 'warning'; text: string } {
  const parts = loadSummary(r)
  return (r?.errors?.length ?? 0) > 0
    ? { kind: 'warning', text: `Demonstration data loaded with warnings: ${parts}` }
    : { kind: 'success', text: `Demonstration data loaded — ${parts}` }
}

export function removedText(n: number): string {
  return `Removed ${n} demonstration matter${n === 1 ? '' : 's'}`
}

export function DemoDataTab() {
  const status = useShowcaseStatus(true)
  const { ask, question } = useDemoLoadQuestion()
  const load = useLoadShowcasePack(ask)
  const reset = useResetShowcase()
  const { settings, updateSettings, saving } = useAppSettings()
  const [busy, setBusy] = useState<'load' | 'reset' | null>(null)
  const [confirming, setConfirming] = useState(false)
  const [problems, setProblems] = useState<string[]>([])
  const known = status.data ?? null
  const count = known?.demo_matter_count ?? 0
  const promptsShown = settings.demo?.hide_demo_ui !== true
  const demoMatters = known?.matters ?? []

  useEffect(() => {
    if (status.error) failToast('Failed to load showcase status', status.error)
  }, [status.error, status.errorUpdatedAt])

  async function loadPack() {
    setBusy('load')
    try {
      const outcome = await load()
      if (outcome.declined) return
      const r = outcome.report
      setProblems(r?.errors ?? [])
      const t = loadToast(r)
      if (t.kind === 'warning') toast.warning(t.text)
      else toast.success(t.text)
    } catch (err) {
      failToast('Failed to load demonstration data', err)
    } finally {
      setBusy(null)
    }
  }

  async function resetPack() {
    setConfirming(false)
    setBusy('reset')
    try {
      const archived = await reset()
      setProblems([])
      toast.success(removedText(archived))
    } catch (err) {
      failToast('Failed to reset demonstration data', err)
    } finally {
      setBusy(null)
    }
  }

  async function setPrompts(shown: boolean) {
    try {
      await updateSettings((s) => withDemoUiHidden(s, !shown))
      toast.success(shown ? 'Demo prompts shown' : 'Demo prompts hidden')
    } catch (err) {
      failToast('Failed to update demo settings', err)
    }
  }

  return (
    <div className="grid gap-6" data-testid="demo-data-panel">
      <Card>
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><ShieldCheck aria-hidden="true" className="size-5" />Demo prompts</CardTitle>
          <CardDescription>Hide the guided demo coach and banner while keeping sample DEMO- files. Turn prompts back on here when you want a walkthrough again.</CardDescription>
        </CardHeader>
        <CardContent>
          <div className="flex items-center justify-between gap-4 rounded-md border p-3">
            <Label htmlFor="show-demo-ui">Show demo banner and guided coach</Label>
            <Switch id="show-demo-ui" checked={promptsShown} disabled={saving || busy !== null} onCheckedChange={(v) => void setPrompts(v)} />
          </div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><Database aria-hidden="true" className="size-5" />Demonstration data</CardTitle>
          <CardDescription>Load 11 showcase matters (DEMO-01 … DEMO-11) with realistic case profiles and sample tool data for Kesterby &amp; Partners Solicitors.</CardDescription>
        </CardHeader>
        <CardContent className="grid gap-4">
          <div className="flex flex-wrap gap-2">
            <Button disabled={busy !== null} onClick={() => void loadPack()}>
              {busy === 'load' ? <Loader2 aria-hidden="true" className="animate-spin" /> : <Play aria-hidden="true" />}Load demonstration data
            </Button>
            <Button variant="outline" disabled={busy !== null || status.isFetching} onClick={() => void status.refetch()}>
              <RefreshCw aria-hidden="true" />Refresh status
            </Button>
            <Button variant="outline" disabled={busy !== null || !known || count === 0} onClick={() => setConfirming(true)}>
              <Trash2 aria-hidden="true" />Remove demonstration matters
            </Button>
          </div>
          <div role="status" data-testid="demo-data-status" className="text-sm">
            {status.isFetching ? 'Loading status...' : known && (
              <p>
                <span className="font-medium">{count}</span>
                <span className="text-muted-foreground">
                  {` demonstration matter${count === 1 ? '' : 's'} loaded`}
                  {known.firm_documents_archived > 0 && ` · ${known.firm_documents_archived} firm documents in Case Hub`}
                </span>
              </p>
            )}
          </div>
          {!status.isFetching && demoMatters.length > 0 && (
            <ul className="divide-y rounded-md border" data-testid="demo-matters">
              {demoMatters.map((m) => (
                <li key={m.matter_id} className="flex flex-wrap items-center gap-2 p-2 text-sm">
                  <Badge variant="outline">{m.reference}</Badge>
                  <span className="font-medium">{m.title}</span>
                  <span className="flex flex-wrap gap-1">
                    {m.tools_attached.map((t) => <Badge key={t} variant="secondary" className="font-normal">{getTool(t)?.name ?? codeLabel(t)}</Badge>)}
                  </span>
                </li>
              ))}
            </ul>
          )}
          {problems.length > 0 && (
            <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-100" data-testid="demo-data-problems">
              <p className="font-medium">Some samples did not load:</p>
              <ul className="list-disc pl-5">{problems.map((p, i) => <li key={i}>{p}</li>)}</ul>
            </div>
          )}
        </CardContent>
      </Card>
      {question}
      <Dialog open={confirming} onOpenChange={setConfirming}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Remove demonstration matters?</DialogTitle>
            <DialogDescription>This archives the demonstration matters listed below, the ones the demonstration pack created. Real client matters are not affected, even one whose reference starts with DEMO-.</DialogDescription>
          </DialogHeader>
          {/* Eleven names overflow the list: it takes the keyboard's focus so
              every matter about to be archived can be scrolled to and read. */}
          <ul tabIndex={0} aria-label="Demonstration matters to be archived" data-testid="demo-reset-matters"
            className="max-h-48 list-disc overflow-y-auto rounded pl-5 text-sm focus-visible:outline focus-visible:outline-2 focus-visible:outline-ring">
            {demoMatters.map((m) => <li key={m.matter_id}><span className="font-medium">{m.reference}</span> — {m.title}</li>)}
          </ul>
          <DialogFooter>
            <Button variant="outline" onClick={() => setConfirming(false)}>Cancel</Button>
            <Button variant="destructive" disabled={busy !== null} onClick={() => void resetPack()}>Remove demonstration matters</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
