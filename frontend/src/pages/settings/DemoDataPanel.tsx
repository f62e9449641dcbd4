// Settings → Demo Data: the demonstration pack (eleven sample client files
// of a fictional firm, "DEMO-01" to "DEMO-11") loaded, applied again or
// archived, with what each step did, and the demonstration prompts switched
// on or off. Any firm may load the pack here to explore; the files are
// ordinary matters afterwards, and the reset archives them (clients, tool
// data and files stay).
import { useState } from 'react'
import { toast } from 'sonner'
import { Database } from 'lucide-react'
import type { ShowcaseLoadResult } from '../../api/showcase'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Switch } from '../../components/ui/switch'
import { failToast } from '../../lib/failToast'
import { makeDefaultAppSettings } from '../../lib/settings'
import { useLoadShowcasePack, useResetShowcase, useShowcaseStatus } from '../../lib/useShowcase'
import { useAppSettings } from '../../providers/SettingsProvider'

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`

/** What a load did, in one line. */
export function loadSummary(r: ShowcaseLoadResult | null): string {
  if (!r) return 'Demonstration pack loaded'
  const parts = [
    plural(r.matters_created ?? 0, 'matter created', 'matters created'),
    plural(r.matters_updated ?? 0, 'matter brought up to date', 'matters brought up to date'),
    plural(r.samples_loaded ?? 0, 'tool sample loaded', 'tool samples loaded'),
    plural(r.demo_documents_generated ?? 0, 'document generated', 'documents generated'),
  ]
  return `Demonstration pack loaded: ${parts.join(', ')}`
}

export function DemoDataPanel() {
  const status = useShowcaseStatus()
  const load = useLoadShowcasePack()
  const reset = useResetShowcase()
  const { settings, updateSettings, saving } = useAppSettings()
  const [busy, setBusy] = useState<'load' | 'reset' | null>(null)
  const [confirming, setConfirming] = useState(false)
  const [problems, setProblems] = useState<string[]>([])
  const count = status.data?.demo_matter_count ?? 0
  const promptsShown = !settings.demo?.hide_demo_ui

  async function loadPack() {
    setBusy('load')
    try {
      const r = await load()
      setProblems(r?.errors ?? [])
      toast.success(loadSummary(r))
    } catch (err) {
      failToast('Could not load the demonstration pack', err)
    } finally {
      setBusy(null)
    }
  }

  async function resetPack() {
    setBusy('reset')
    try {
      const archived = await reset()
      setConfirming(false)
      setProblems([])
      toast.success(`Demonstration data reset: ${plural(archived, 'matter', 'matters')} archived`)
    } catch (err) {
      failToast('Could not reset the demonstration data', err)
    } finally {
      setBusy(null)
    }
  }

  async function setPrompts(shown: boolean) {
    try {
      await updateSettings({ ...settings, demo: { ...makeDefaultAppSettings().demo, ...settings.demo, hide_demo_ui: !shown } })
    } catch (err) {
      failToast('Could not save the demonstration prompts setting', err)
    }
  }

  return (
    <Card data-testid="demo-data-panel">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><Database aria-hidden="true" className="size-5" />Demonstration data</CardTitle>
        <CardDescription>
          Eleven sample client files of a fictional firm (DEMO-01 to DEMO-11) with each tool's sample data, to explore Tollbrae without touching real clients.
          Loading again brings the files back to their starting point; resetting archives them.
        </CardDescription>
      </CardHeader>
      <CardContent className="grid gap-4">
        <p data-testid="demo-data-status" role="status" className="text-sm">
          {status.isPending ? 'Reading the demonstration data…'
            : status.isError ? 'The demonstration data could not be read.'
            : count > 0 ? `${plural(count, 'demonstration matter', 'demonstration matters')} loaded${(status.data?.firm_documents_archived ?? 0) > 0 ? ` · ${plural(status.data?.firm_documents_archived ?? 0, 'firm document', 'firm documents')} ready` : ''}.`
            : 'No demonstration data is loaded.'}
        </p>
        <div className="flex flex-wrap gap-2">
          <Button disabled={busy !== null} onClick={() => void loadPack()}>{busy === 'load' ? 'Loading…' : count > 0 ? 'Load the demonstration pack again' : 'Load the demonstration pack'}</Button>
          {count > 0 && !confirming && <Button variant="outline" disabled={busy !== null} onClick={() => setConfirming(true)}>Reset demonstration data</Button>}
        </div>
        {confirming && (
          <div className="grid gap-2 rounded-md border border-destructive/40 p-3 text-sm" role="group" aria-label="Confirm the reset">
            <p>Archive all {plural(count, 'demonstration matter', 'demonstration matters')}? Their clients, tool data and files stay; real matters are not touched.</p>
            <div className="flex flex-wrap gap-2">
              <Button variant="destructive" disabled={busy !== null} onClick={() => void resetPack()}>{busy === 'reset' ? 'Resetting…' : 'Archive demonstration matters'}</Button>
              <Button variant="outline" disabled={busy !== null} onClick={() => setConfirming(false)}>Cancel</Button>
            </div>
          </div>
        )}
        {problems.length > 0 && (
          <div className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-100" data-testid="demo-data-problems">
            <p className="font-medium">Some samples did not load:</p>
            <ul className="list-disc pl-5">{problems.map((p, i) => <li key={i}>{p}</li>)}</ul>
          </div>
        )}
        <div className="flex items-center justify-between gap-4 rounded-md border p-3">
          <div><p className="text-sm font-medium">Demonstration prompts</p><p className="text-xs text-muted-foreground">The banner and guided demo shown while demonstration files exist.</p></div>
          <Switch label="Show demonstration prompts" checked={promptsShown} disabled={saving} onCheckedChange={(v) => void setPrompts(v)} />
        </div>
      </CardContent>
    </Card>
  )
}
