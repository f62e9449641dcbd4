// The stamp duty tool inside a matter: the primary scenario's calculation,
// reliefs and first-time buyer check, the scenario comparison, the execution
// date with its deadline, and the export package. Edits are saved 600 ms
// after the last one; the primary result is recalculated 250 ms after its
// input or the execution date last changed.
import { dateIE, timeIE } from '../../lib/dates'
import { useState } from 'react'
import { useMutation, useQueryClient } from '@tanstack/react-query'
import { Calculator, Download, Trash2 } from 'lucide-react'
import { useNavigate } from 'react-router-dom'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import MatterContextBanner from '../../components/tool/MatterContextBanner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { TabBar } from '../../components/ui/tabs'
import { cn } from '../../lib/cn'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import * as sd from './api'
import type { CalculationInput, CalculationResult, StampDutyDetail } from './api'
import { BreakdownCard } from './BreakdownCard'
import { CalculationForm } from './CalculationForm'
import { stampDutyKeys, useRateTable, useStampDutyContext, useStampDutyDocument } from './queries'
import { ReliefList } from './ReliefList'
import { addScenario, applyFirstTimeBuyer, deleteScenario, dutyAtOnePercent, formatEuro, importContext, isPrimaryAt, primaryScenario, renameScenario, setAnswer, VACANT_HOME_WORDS, versusStandard, withPrimary, WORKSPACE_CALC_DELAY_MS } from './rules'
import { useLiveCalculation } from './useLiveCalculation'
import { WarningList } from './WarningList'
import { failToast, fixedToast } from '../../lib/failToast'
import { errorText } from '../../lib/errorText'
import { sourceToolName } from '../../lib/sourceToolName'
import { handOverExport, writtenText } from '../../lib/browserDownload'

type Tab = 'calculator' | 'reliefs' | 'ftb' | 'scenarios' | 'payment' | 'export'
const tabs: { id: Tab; label: string }[] = [
  { id: 'calculator', label: 'Calculator' },
  { id: 'reliefs', label: 'Reliefs' },
  { id: 'ftb', label: 'First-time buyer' },
  { id: 'scenarios', label: 'Scenarios' },
  { id: 'payment', label: 'Payment' },
  { id: 'export', label: 'Documents' },
]

export default function StampDutyWorkspace({ matterId }: WorkspaceProps) {
  const queryClient = useQueryClient()
  const navigate = useNavigate()
  const [tab, setTab] = useState<Tab>('calculator')
  const { value: detail, status, savedAt, load, edit, saveWaitingEdit, loadError } = useStampDutyDocument(matterId)
  // The sample replaces the stored record and the package is made from it: an
  // edit still waiting for its save, or whose save failed, goes out first
  // (`saveWaitingEdit`), or the package leaves it out (and a late save would
  // write it over the sample); while it cannot be stored neither is made.
  const context = useStampDutyContext(matterId)
  const rates = useRateTable()

  // The live result of the primary input at the execution date. It is shown
  // in place of the stored one while it belongs to the input on screen, and
  // schedules no save: the back end recalculates on the next save anyway.
  // A refusal (a deed whose date the rates are not held for) is shown in its
  // words in place of the figures, while it belongs to the input on screen.
  const [live, setLive] = useState<{ key: string; result: CalculationResult | null; refusal: string | null } | null>(null)
  const primaryInput = detail ? primaryScenario(detail)?.input ?? null : null
  const executionDate = detail?.meta.execution_date ?? null
  const liveKey = (input: CalculationInput | null, date: string | null) => JSON.stringify([input, date])
  useLiveCalculation(
    primaryInput, executionDate, WORKSPACE_CALC_DELAY_MS, sd.calculate,
    (result, input, date) => setLive({ key: liveKey(input, date), result, refusal: null }),
    undefined, undefined,
    (refusal, input, date) => setLive({ key: liveKey(input, date), result: null, refusal }),
  )
  const current = live && live.key === liveKey(primaryInput, executionDate) ? live : null
  const refusal = current?.refusal ?? null
  const liveResult = current?.result ?? null
  const view = detail && liveResult ? withPrimary(detail, (s) => ({ ...s, result: liveResult })) : detail
  const primary = view ? primaryScenario(view) : null

  // A refusal is told in the action's fixed words alone; a failure the page
  // raised itself says its own message, which no fixed text foresaw.
  const sample = useMutation({
    mutationFn: async () => { await saveWaitingEdit(); return sd.loadSampleData(matterId) },
    onSuccess: (d) => {
      queryClient.setQueryData(stampDutyKeys.detail(matterId), d)
      load(d)
      toast.success('Sample stamp duty calculation loaded')
    },
    onError: (err) => fixedToast('Failed to load sample data', err, { ownErrors: true }),
  })
  const exporting = useMutation({
    mutationFn: async () => { await saveWaitingEdit(); return sd.exportZip(matterId) },
    onSuccess: async (r) => {
      toast.success(writtenText('Exported to ', r.path))
      await handOverExport(r.path).catch((err) => failToast('Download failed', err))
    },
    onError: (err) => fixedToast('Export failed', err, { ownErrors: true }),
  })

  // A read that failed never brings the document: the placeholder would
  // stand for good, so the reason is told in its place.
  if (!detail && loadError) {
    return <p role="alert" data-testid="sd-load-failed" className="rounded-md border border-dashed p-6 text-sm text-destructive">The stamp duty calculation could not be read: {errorText(loadError, 'no reason was given')}</p>
  }
  if (!detail || !view) return <div data-testid="sd-workspace-loading" className="h-96 w-full animate-pulse rounded-md bg-muted" />

  const simple = detail.meta.simple_view
  const editInput = (next: CalculationInput) => edit((d) => withPrimary(d, (s) => ({ ...s, input: next })))
  const firstSource = context.data?.[0]
  const statusWord = status === 'saved' ? (savedAt ? `Saved ${timeIE(savedAt)}` : 'idle') : status
  const shownTabs = tabs.filter((t) => !(simple && t.id === 'scenarios'))
  const activeTab = simple && tab === 'scenarios' ? 'calculator' : tab

  return (
    <div data-testid="sd-workspace" className={cn('grid gap-4', simple && 'text-lg')}>
      <MatterContextBanner matterId={matterId} />
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="flex items-center gap-2 text-2xl font-semibold"><Calculator aria-hidden="true" className="size-6" />Stamp Duty Calculator</h2>
          <p data-testid="sd-status" role="status" className={cn('text-sm', status === 'error' ? 'text-destructive' : 'text-muted-foreground')}>
            Integrated mode · {statusWord}
            {rates.data && ` · Rules ${rates.data.version} (from ${dateIE(rates.data.effective_from)})`}
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={sample.isPending} onClick={() => sample.mutate()}>{sample.isPending ? 'Loading…' : 'Load sample'}</Button>
          <Button variant="outline" onClick={() => navigate(`/stamp-duty/calculator?matterId=${encodeURIComponent(matterId)}`)}>Quick calculator</Button>
          <Button disabled={exporting.isPending} onClick={() => exporting.mutate()}><Download aria-hidden="true" />Export package</Button>
        </div>
      </div>

      {/* A failed read is no answer: it must not pass for a case with nothing to import. */}
      {context.isError && !context.data && (
        <p role="alert" data-testid="sd-context-unread" className="rounded-md border border-dashed p-3 text-sm text-destructive">
          Linked case data could not be read: {errorText(context.error, 'no reason was given')}
        </p>
      )}
      {firstSource && firstSource.source_tool !== 'core' && (
        <Card data-testid="sd-import-card">
          <CardContent className="flex flex-wrap items-center justify-between gap-3 pt-6">
            <div>
              <p className="font-medium">Data available from {sourceToolName(firstSource.source_tool)}</p>
              <p className="text-sm text-muted-foreground">Import property and client details into this calculation.</p>
            </div>
            <Button variant="outline" onClick={() => {
              // Nothing is imported into a file with no primary scenario, so nothing is said.
              if (!primaryScenario(detail)) return
              edit((d) => importContext(d, firstSource))
              toast.success(`Imported data from ${sourceToolName(firstSource.source_tool)}`)
            }}>Import</Button>
          </CardContent>
        </Card>
      )}

      <div className="flex items-center gap-3">
        <Switch id="sd-simple-view" checked={simple} onCheckedChange={(v) => edit((d) => ({ ...d, meta: { ...d.meta, simple_view: v } }))} />
        <Label htmlFor="sd-simple-view">Simple view (larger text, fewer fields)</Label>
      </div>

      <TabBar items={shownTabs} active={activeTab} onSelect={setTab} label="Stamp duty sections" idPrefix="sd-tab" panelIdPrefix="sd-panel" />

      <div role="tabpanel" id={`sd-panel-${activeTab}`} aria-labelledby={`sd-tab-${activeTab}`}>
        {activeTab === 'calculator' && (
          <div className="grid gap-4">
            <LegalDisclaimer />
            <div className="grid gap-4 lg:grid-cols-2">
              <Card>
                <CardHeader><CardTitle className="text-lg">Property &amp; consideration</CardTitle></CardHeader>
                <CardContent>{primary && <CalculationForm input={primary.input} onChange={editInput} simpleView={simple} />}</CardContent>
              </Card>
              <BreakdownCard result={refusal ? null : primary?.result ?? null} refusal={refusal} />
            </div>
            {!refusal && primary?.result && <WarningList warnings={primary.result.warnings} largeText={simple} />}
          </div>
        )}
        {activeTab === 'reliefs' && (
          <Card><CardContent className="pt-6">{primary && <ReliefList input={primary.input} onChange={editInput} largeText={simple} />}</CardContent></Card>
        )}
        {activeTab === 'ftb' && <FirstTimeBuyerCheck input={primary?.input ?? null} onChange={editInput} />}
        {activeTab === 'scenarios' && <ScenarioComparison detail={view} edit={edit} />}
        {activeTab === 'payment' && (
          <Card>
            <CardHeader><CardTitle className="text-lg">Payment deadlines</CardTitle></CardHeader>
            <CardContent className="grid gap-3">
              <div className="grid max-w-xs gap-1.5">
                <Label htmlFor="sd-execution-date">Execution date</Label>
                <DateInput id="sd-execution-date" value={detail.meta.execution_date ?? ''}
                  onChange={(e) => { const v = e.target.value; edit((d) => ({ ...d, meta: { ...d.meta, execution_date: v } })) }} />
              </div>
              {primary?.result?.payment_deadline && (
                <div data-testid="sd-deadline" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900 dark:bg-amber-950 dark:text-amber-100">
                  <p className="font-semibold">File &amp; pay by {dateIE(primary.result.payment_deadline)}</p>
                  <p className="text-sm">Stamp duty returns must be filed within 44 days of execution.</p>
                </div>
              )}
            </CardContent>
          </Card>
        )}
        {activeTab === 'export' && (
          <div className="grid gap-4">
            <LegalDisclaimer />
            <Card>
              <CardHeader><CardTitle className="text-lg">Document package</CardTitle></CardHeader>
              <CardContent className="grid gap-3 text-sm">
                <p>Generates advice letter, computation report, ROS prefill (draft), payment instructions, Excel breakdown — PDF and Word formats.</p>
                <ul className="list-disc pl-5">
                  <li>Advice_Letter.pdf / .docx</li>
                  <li>Computation_Report.pdf / .docx</li>
                  <li>ROS_Return_Prefill.pdf (draft)</li>
                  <li>Payment_Instructions.pdf / .docx</li>
                  <li>Calculation_Breakdown.xlsx</li>
                </ul>
                {primary?.result && <Badge variant="secondary" className="w-fit">Total duty: {formatEuro(primary.result.total_duty)}</Badge>}
                <Button className="w-fit" disabled={exporting.isPending} onClick={() => exporting.mutate()}><Download aria-hidden="true" />Download ZIP</Button>
              </CardContent>
            </Card>
          </div>
        )}
      </div>
    </div>
  )
}

const ftbSteps = [
  { title: 'First-time buyer status', text: 'Confirm whether the purchaser qualifies as a first-time buyer for stamp duty purposes.' },
  { title: 'Vacant property refurbishment', text: 'Stamp duty has no relief for a first-time buyer of a vacant or derelict home: the first-time purchaser relief does not apply to a deed executed on or after 8 December 2010.' },
  { title: 'Summary', text: 'Review the outcome before applying to your calculation.' },
]

export function FirstTimeBuyerCheck({ input, onChange }: { input: CalculationInput | null; onChange: (next: CalculationInput) => void }) {
  const [step, setStep] = useState(0)
  const source = useRateTable().data?.sources.find((s) => s.rule === 'first_time_buyer_vacant')?.source
  if (!input) return <Card><CardContent className="pt-6" /></Card>
  const a = input.relief_answers
  const ftb = a.is_first_time_buyer === true
  const tick = (key: 'is_first_time_buyer', label: string) => (
    <label className="flex items-start gap-2 text-sm">
      <input type="checkbox" className="mt-0.5 size-4" checked={a[key] === true} onChange={(e) => onChange(setAnswer(input, key, e.target.checked))} />
      <span>{label}</span>
    </label>
  )
  const firstBand = dutyAtOnePercent(Math.min(input.consideration, 1_000_000))
  return (
    <Card data-testid="sd-ftb">
      <CardContent className="grid gap-4 pt-6">
        <div className="flex flex-wrap gap-2">
          {ftbSteps.map((s, i) => (
            <Button key={s.title} variant={i === step ? 'default' : 'outline'} size="sm" aria-current={i === step ? 'step' : undefined} onClick={() => setStep(i)}>{i + 1}. {s.title}</Button>
          ))}
        </div>
        <div>
          <h3 className="font-semibold">{ftbSteps[step].title}</h3>
          <p className="text-sm text-muted-foreground">{ftbSteps[step].text}</p>
        </div>
        {step === 0 && (
          <div className="grid gap-2">
            {tick('is_first_time_buyer', 'The purchaser has never owned residential property in Ireland or abroad.')}
            {a.is_first_time_buyer === false && <p className="text-sm">Standard residential stamp duty rates apply to all purchasers who are not first-time buyers.</p>}
          </div>
        )}
        {step === 1 && (
          <div data-testid="sd-ftb-vacant" className="grid gap-1 rounded-md border border-blue-300 bg-blue-50 p-3 text-sm text-blue-900 dark:bg-blue-950 dark:text-blue-100">
            <p className="font-semibold">{VACANT_HOME_WORDS}</p>
            <p>The grant is applied for to the local authority for the works; the purchase pays the standard residential rates.</p>
            {source && <p className="text-xs">{source}</p>}
          </div>
        )}
        {step === 2 && (ftb ? (
          <div className="rounded-md border border-blue-300 bg-blue-50 p-3 text-sm text-blue-900 dark:bg-blue-950 dark:text-blue-100">
            <p className="font-semibold">Standard first-time buyer purchase</p>
            <p>No general stamp duty discount applies in 2026. Indicative duty at 1% on the first €1m: {formatEuro(firstBand)} (full calculation: {formatEuro(dutyAtOnePercent(input.consideration))} on {formatEuro(input.consideration)} if entirely within the first band).</p>
            <p>Help to Buy (income tax rebate) may apply separately for qualifying new builds.</p>
          </div>
        ) : (
          <p className="text-sm">Complete step 1 to assess first-time buyer reliefs.</p>
        ))}
        <div className="flex gap-2">
          <Button variant="outline" disabled={step === 0} onClick={() => setStep((s) => s - 1)}>Back</Button>
          {step < 2 ? (
            <Button onClick={() => setStep((s) => s + 1)}>Next</Button>
          ) : (
            <Button onClick={() => { onChange(applyFirstTimeBuyer(input)); setStep(0) }}>Apply to calculation</Button>
          )}
        </div>
      </CardContent>
    </Card>
  )
}

function ScenarioComparison({ detail, edit }: { detail: StampDutyDetail; edit: (u: (d: StampDutyDetail) => StampDutyDetail) => void }) {
  const primaryTotal = primaryScenario(detail)?.result?.total_duty ?? 0
  return (
    <Card data-testid="sd-scenarios">
      <CardHeader className="flex-row items-center justify-between">
        <CardTitle className="text-lg">Scenario comparison</CardTitle>
        <Button variant="outline" onClick={() => edit((d) => addScenario(d))}>Add scenario</Button>
      </CardHeader>
      <CardContent className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead>
            <tr className="border-b text-left"><th className="py-1 pr-2">Scenario</th><th className="py-1 pr-2 text-right">Total duty</th><th className="py-1 pr-2 text-right">vs standard</th><th className="py-1 pr-2 text-right">Rate</th><th className="py-1"><span className="sr-only">Actions</span></th></tr>
          </thead>
          <tbody>
            {detail.scenarios.map((s, i) => { const isPrimary = isPrimaryAt(detail, i); return (
              <tr key={i} data-scenario={s.id} className="border-b last:border-0">
                <td className="py-1 pr-2">
                  {isPrimary ? <span className="font-semibold">{s.name}</span> : (
                    <Input aria-label="Scenario name" value={s.name} onChange={(e) => { const name = e.target.value; edit((d) => renameScenario(d, i, name)) }} />
                  )}
                </td>
                <td className="py-1 pr-2 text-right tabular-nums">{s.result ? formatEuro(s.result.total_duty) : '—'}</td>
                <td className="py-1 pr-2 text-right tabular-nums">{versusStandard(s, primaryTotal, isPrimary)}</td>
                <td className="py-1 pr-2 text-right tabular-nums">{s.result ? `${s.result.effective_rate_pct.toFixed(2)}%` : '—'}</td>
                <td className="py-1 text-right">
                  {!isPrimary && (
                    <Button variant="ghost" size="icon" aria-label={`Delete ${s.name}`} onClick={() => edit((d) => deleteScenario(d, i))}><Trash2 aria-hidden="true" /></Button>
                  )}
                </td>
              </tr>
            ) })}
          </tbody>
        </table>
      </CardContent>
    </Card>
  )
}
