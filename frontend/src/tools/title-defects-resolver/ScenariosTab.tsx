// What-if analysis: the form is saved as a scenario of the matter and run by
// its id, so every analysis stays listed under "Saved scenarios".
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { ActionList, DefectChoice } from '../../components/defectRegister/parts'
import { useBusyAction } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { tdrApi, type ScenarioResult } from './api'
import { tdrKit } from './kit'
import { RiskBadge } from './parts'
import { clearedAlone, completionViable, defectCategory, scenarioFromForm, strategies, strategyLabel } from './rules'
import type { TabProps } from './tabs'
import { useReadFailure } from '../../lib/useReadFailure'

// A modelled scenario is advice to the firm, not to the client.
const CLIENT_IMPACT = 'Review with supervising solicitor before relying on this model.'

export function ScenariosTab({ matterId, detail }: TabProps) {
  const queryClient = useQueryClient()
  const saved = useQuery({ queryKey: ['tdr-scenarios', matterId], queryFn: () => tdrApi.listScenarios(matterId), retry: false })
  // Scenarios that could not be read must not pass for none saved.
  useReadFailure(saved, (err) => tdrKit.fail('Failed to load scenarios', err))
  const [defectId, setDefectId] = useState(detail.defects[0]?.id ?? '')
  const [strategy, setStrategy] = useState('indemnity')
  const [delay, setDelay] = useState('')
  const [cost, setCost] = useState('')
  const { busy: running, run: runBusy } = useBusyAction(tdrKit.fail)
  // The last run's answer, the strategy it was run for and what the model
  // could not do as asked.
  const [result, setResult] = useState<{ answer: ScenarioResult; strategy: string; warning: string | null } | null>(null)

  async function run() {
    const defect = detail.defects.find((d) => d.id === defectId)
    if (!defect) { toast.error('Select a defect'); return }
    // The card shows this run's answer or none: a run that fails must not
    // leave the last one's result standing as if it were the new one.
    setResult(null)
    await runBusy('Scenario analysis failed', async () => {
      const scenario = await tdrApi.saveScenario(scenarioFromForm(matterId, defect, strategy, delay, cost, detail.defects))
      const warning = strategy !== 'abort' && !clearedAlone(defect, detail.defects)
        ? `Other open defects are of the same kind (${defectCategory(defect)}), so this model counts ${defect.title} as still open.` : null
      setResult({ answer: await tdrApi.runScenario(scenario.id), strategy, warning })
      await queryClient.invalidateQueries({ queryKey: ['tdr-scenarios', matterId] })
    })
  }

  return (
    <div className="space-y-4" data-testid="tdr-scenarios">
      <h2 className="text-xl font-semibold">What-if scenarios</h2>
      <Card>
        <CardHeader><CardTitle className="text-base">What-if analyser</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <DefectChoice id="tdr-sc-defect" label="Defect" defects={detail.defects} value={defectId} onChange={setDefectId} none={['', 'Select a defect']} />
          <Field id="tdr-sc-strategy" label="Resolution strategy">
            <Select id="tdr-sc-strategy" value={strategy} onChange={(e) => setStrategy(e.target.value)}>{strategies.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</Select>
          </Field>
          <Field id="tdr-sc-delay" label="Completion delay (days)"><Input id="tdr-sc-delay" inputMode="numeric" value={delay} onChange={(e) => setDelay(e.target.value)} /></Field>
          <Field id="tdr-sc-cost" label="Cost adjustment (€)"><Input id="tdr-sc-cost" inputMode="decimal" value={cost} onChange={(e) => setCost(e.target.value)} /></Field>
          <div><Button disabled={running} onClick={() => void run()}>{running ? 'Analysing…' : 'Run scenario'}</Button></div>
        </CardContent>
      </Card>
      {result && (
        <Card data-testid="tdr-scenario-result">
          <CardHeader><CardTitle className="flex flex-wrap items-center gap-2 text-base">{result.answer.label}<RiskBadge risk={result.answer.estimated_completion_risk} /></CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <p className="font-medium">{completionViable(result.strategy, result.answer.estimated_completion_risk) ? 'Completion viable' : 'Completion at risk'}</p>
            <p>{result.answer.risk_summary}</p>
            <p><span className="font-medium">Strategy:</span> {strategyLabel(result.strategy)}</p>
            <p><span className="font-medium">Client impact:</span> {CLIENT_IMPACT}</p>
            {result.warning && <p role="note" className="text-amber-800">{result.warning}</p>}
            <ActionList actions={result.answer.recommended_actions} />
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Saved scenarios</CardTitle></CardHeader>
        <CardContent className="space-y-1 text-sm">
          {saved.isSuccess && saved.data.length === 0 && <p className="text-muted-foreground">No saved scenarios yet.</p>}
          {(saved.data ?? []).map((s) => <p key={s.id} data-testid="tdr-saved-scenario">{s.label}</p>)}
        </CardContent>
      </Card>
    </div>
  )
}
