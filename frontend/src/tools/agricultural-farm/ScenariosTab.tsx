// What-if analysis: the form is saved as a scenario of the matter and run by
// its id, so every analysis stays listed under "Saved scenarios".
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input } from '../../components/ui/input'
import { farmKit } from './kit'
import { aftApi, type ScenarioResult } from './api'
import { ActionList } from '../../components/defectRegister/parts'
import { RiskBadge } from './parts'
import { newScenario, storedResult } from './rules'
import type { TabProps } from './tabs'

export function ScenariosTab({ matterId, detail }: TabProps) {
  const queryClient = useQueryClient()
  const saved = useQuery({ queryKey: ['aft-scenarios', matterId], queryFn: () => aftApi.listScenarios(matterId) })
  const [label, setLabel] = useState('Farm completion scenario')
  const [allResolved, setAllResolved] = useState(false)
  const [waived, setWaived] = useState<string[]>([])
  const [running, setRunning] = useState(false)
  const [result, setResult] = useState<ScenarioResult | null>(null)
  const open = detail.defects.filter((d) => d.status !== 'resolved' && d.status !== 'waived')

  async function run() {
    if (!label.trim()) { toast.error('Enter a scenario label'); return }
    setRunning(true)
    // The card shows this run's answer or none: a run that fails must not
    // leave the last one's result standing as if it were the new one.
    setResult(null)
    try {
      const scenario = await aftApi.saveScenario(newScenario(matterId, label, waived, allResolved))
      setResult(await aftApi.runScenario(scenario.id))
    } catch (err) {
      farmKit.fail('Scenario analysis failed', err)
    } finally {
      await queryClient.invalidateQueries({ queryKey: ['aft-scenarios', matterId] })
      setRunning(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="aft-scenarios">
      <div>
        <h2 className="text-xl font-semibold">What-if scenarios</h2>
        <p className="text-sm text-muted-foreground">Model completion risk, client impact and lender concerns for different resolution paths.</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">What-if analyser</CardTitle></CardHeader>
        <CardContent className="space-y-3 text-sm">
          <Field id="aft-sc-label" label="Scenario label"><Input id="aft-sc-label" value={label} onChange={(e) => setLabel(e.target.value)} /></Field>
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={allResolved} onChange={(e) => setAllResolved(e.target.checked)} />Simulate all farm risks resolved
          </label>
          {open.length > 0 && (
            <fieldset className="space-y-1">
              <legend className="font-medium">Waive specific risks in this scenario</legend>
              {open.map((d) => (
                <label key={d.id} className="flex items-center gap-2">
                  <input type="checkbox" disabled={allResolved} checked={waived.includes(d.defect_key)}
                    onChange={(e) => setWaived((w) => (e.target.checked ? [...w, d.defect_key] : w.filter((k) => k !== d.defect_key)))} />
                  {d.title}
                </label>
              ))}
            </fieldset>
          )}
          <Button disabled={running} onClick={() => void run()}>{running ? 'Analysing…' : 'Run scenario'}</Button>
        </CardContent>
      </Card>
      {result && (
        <Card data-testid="aft-scenario-result">
          <CardHeader>
            <CardTitle className="flex flex-wrap items-center gap-2 text-base">
              {result.label}<RiskBadge risk={result.estimated_completion_risk} />
              {result.open_defect_count === 0 ? <Badge>Completion viable</Badge> : <Badge className="bg-red-700 text-white">Completion at risk</Badge>}
            </CardTitle>
          </CardHeader>
          <CardContent className="space-y-1 text-sm">
            <p>{result.risk_summary}</p>
            <p>Open risks: {result.open_defect_count} of {result.defect_count}
              {result.critical_defect_count > 0 && <span className="text-red-700"> · {result.critical_defect_count} critical</span>}</p>
            <ActionList actions={result.recommended_actions} />
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Saved scenarios</CardTitle></CardHeader>
        <CardContent className="space-y-1 text-sm">
          {/* Scenarios that could not be read must not pass for none saved. */}
          {saved.isError && <StatusReadFailed what="The saved scenarios" query={saved} testId="aft-scenarios-unread" className="text-destructive" withReason={false} />}
          {saved.isSuccess && saved.data.length === 0 && <p className="text-muted-foreground">No saved scenarios yet.</p>}
          {(saved.data ?? []).map((s) => {
            const r = storedResult(s)
            return (
              <p key={s.id} className="flex flex-wrap items-center gap-2" data-testid="aft-saved-scenario">
                <span className="font-medium">{s.label}</span>{r && <><RiskBadge risk={r.estimated_completion_risk} /><span className="text-muted-foreground">{r.risk_summary}</span></>}
              </p>
            )
          })}
        </CardContent>
      </Card>
    </div>
  )
}
