// The six sections of the estate workspace.
import { useEffect, useRef, useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Archive, Calculator, Database, FileText, RefreshCw } from 'lucide-react'
import { toast } from 'sonner'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { VersionHistory, type VersionCommands, type VersionHistorySetup } from '../../components/tool/documents'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { failToast, fixedToast } from '../../lib/failToast'
import { itApi, type InheritanceTaxDetail } from './api'
import { itKeys, useIt } from './ItContext'
import {
  CAT_RATE_PCT, RULES_VERSION, awaitsMatterContext, checklistProgress, checklistSections, currentThresholds, estateTypeWords,
  exportDocuments, formatMoney, formatWholeEuros, giftTracker, matterContextToImport, sectionLabels, withMatterContext,
} from './model'
import { CalculationSummary, Disclaimer, EstateForm, WarningsList } from './parts'
import { handOverExport, writtenText } from '../../lib/browserDownload'

// A refused command is told in the action's own words alone (the bridge
// hands its reason over as plain text); only a failure the page raises
// itself says its own message.
const ownWordsToast = (text: string, err: unknown) => fixedToast(text, err, { ownErrors: true })

// Runs the calculation on what is saved and reloads the estate; `done` is
// the toast that says it worked.
function useRecalculate(done: string) {
  const { matterId, saveWaitingEdit, refreshDetail } = useIt()
  const [running, setRunning] = useState(false)
  const run = async () => {
    setRunning(true)
    try {
      await saveWaitingEdit()
      // The calculation answers its result, not the estate: the estate is read
      // again, and a read failing then does not tell the calculation as failed.
      await itApi.calculate(matterId)
      await refreshDetail(null)
      toast.success(done)
    } catch (err) {
      // A refused calculation is about what was typed (a death before the
      // first day whose thresholds are held): its reason stays beneath, or
      // the user could not tell what to change.
      failToast('Calculation failed', err)
    } finally {
      setRunning(false)
    }
  }
  return { running, run }
}

export function OverviewTab() {
  const { matterId, detail, updateDetail, refreshDetail, saveWaitingEdit } = useIt()
  const recalc = useRecalculate('Calculation updated')
  const [loadingSample, setLoadingSample] = useState(false)
  const applied = useRef(false)
  const needsContext = !!detail && awaitsMatterContext(detail)
  // Asked afresh each time an empty estate is shown: a contract or intake
  // entered since the last look is taken up, not an answer from before it.
  const context = useQuery({ queryKey: itKeys.context(matterId), queryFn: () => itApi.getMatterContext(matterId), enabled: needsContext, retry: false, staleTime: 0 })

  // An empty estate starts from what the case profile and the linked tools know.
  useEffect(() => {
    if (!needsContext || applied.current || !context.data) return
    const record = matterContextToImport(context.data)
    if (!record) return
    applied.current = true
    updateDetail((d) => withMatterContext(d, record))
  }, [needsContext, context.data, updateDetail])

  if (!detail) return null
  const importing = needsContext && context.isFetching
  const calc = detail.calculation
  const tracker = giftTracker(detail.lifetime_gifts)
  const loadSample = async () => {
    setLoadingSample(true)
    try {
      await saveWaitingEdit()
      await refreshDetail(await itApi.loadSampleData(matterId))
      toast.success('Sample estate loaded')
    } catch (err) {
      ownWordsToast('Failed to load sample data', err)
    } finally {
      setLoadingSample(false)
    }
  }
  return (
    <div className="space-y-4" data-testid="it-overview">
      <Disclaimer />
      {importing && <p role="status" className="text-sm text-muted-foreground">Importing context from linked tools…</p>}
      <div className="grid gap-3 sm:grid-cols-3">
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Deceased</p><p className="font-semibold" data-testid="it-deceased">{detail.deceased.full_name || '—'}</p><p className="text-xs text-muted-foreground" data-testid="it-estate-type">{estateTypeWords(detail.meta.estate_type)}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Beneficiaries</p><p className="text-2xl font-semibold">{detail.beneficiaries.length}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Rules version</p><p className="text-2xl font-semibold">{calc?.rules_version ?? RULES_VERSION}</p></CardContent></Card>
      </div>
      <Card data-testid="it-gift-tracker">
        <CardHeader><CardTitle className="text-base">Small gift exemption tracker</CardTitle><p className="text-sm text-muted-foreground">€3,000 annual exemption per beneficiary per donor (Irish CAT).</p></CardHeader>
        <CardContent className="space-y-2">
          {tracker.length === 0 && <p className="text-sm text-muted-foreground">No lifetime gifts recorded. Add gifts on the Estate tab to track exemption usage.</p>}
          {tracker.map((r) => (
            <div key={`${r.beneficiary}-${r.donor}-${r.year}`} className="flex flex-wrap items-center gap-2 rounded-md border p-2 text-sm" data-testid="it-tracker-row">
              <span className="font-medium">{r.beneficiary || '—'}</span>
              {r.donor && <span className="text-muted-foreground">from {r.donor}</span>}
              <span className="text-muted-foreground">Tax year {r.year}</span>
              <Badge variant="outline">Gifts {formatMoney(r.total)}</Badge>
              <Badge variant="secondary">Exemption used {formatMoney(r.exemptApplied)}</Badge>
              <Badge variant="outline" className={r.remaining <= 0 ? 'border-red-700 bg-red-700 text-white' : undefined} data-testid="it-tracker-remaining">Remaining {formatMoney(r.remaining)}</Badge>
            </div>
          ))}
        </CardContent>
      </Card>
      {calc ? (
        <div className="space-y-3">
          <div className="flex items-baseline justify-between"><h2 className="text-lg font-semibold">CAT summary</h2><span className="font-semibold">{formatMoney(calc.total_cat)}</span></div>
          <WarningsList warnings={calc.warnings} />
          <CalculationSummary result={calc} />
        </div>
      ) : (
        <Card><CardContent className="flex flex-wrap items-center justify-between gap-2 pt-4 text-sm">
          <p>Add beneficiaries and assets, then open the CAT tab to calculate.</p>
          <Button variant="outline" disabled={recalc.running} onClick={() => void recalc.run()}><RefreshCw aria-hidden /> Calculate now</Button>
        </CardContent></Card>
      )}
      <Card><CardContent className="flex flex-wrap items-center justify-between gap-2 pt-4 text-sm">
        <p>Fill this case with a sample estate. An estate already begun is kept as a version you can restore on the History tab.</p>
        <Button variant="outline" disabled={loadingSample} onClick={() => void loadSample()}><Database aria-hidden /> {loadingSample ? 'Loading…' : 'Load sample estate'}</Button>
      </CardContent></Card>
    </div>
  )
}

export function EstateTab() {
  const { detail, updateDetail } = useIt()
  if (!detail) return null
  return <EstateForm detail={detail} onChange={updateDetail} />
}

export function CatTab() {
  const { detail } = useIt()
  const recalc = useRecalculate('CAT calculation updated')
  if (!detail) return null
  const calc = detail.calculation
  return (
    <div className="space-y-4" data-testid="it-cat">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-lg font-semibold">Capital Acquisitions Tax</h2>
          <p className="text-sm text-muted-foreground">
            Rules {RULES_VERSION} — Group A {formatWholeEuros(currentThresholds.group_a)} · B {formatWholeEuros(currentThresholds.group_b)} · C {formatWholeEuros(currentThresholds.group_c)} · Rate {CAT_RATE_PCT}%
            {' '}(thresholds in force from 2 October 2024; an earlier date of death takes the figures then in force, back to 14 October 2015)
          </p>
        </div>
        <Button disabled={recalc.running} onClick={() => void recalc.run()}><Calculator aria-hidden /> {recalc.running ? 'Calculating…' : 'Recalculate'}</Button>
      </div>
      {calc ? (<><WarningsList warnings={calc.warnings} /><CalculationSummary result={calc} /></>)
        : <p className="text-sm text-muted-foreground">Add estate details then click Recalculate to compute CAT.</p>}
    </div>
  )
}

export function ProbateTab() {
  const { matterId, detail, updateDetail } = useIt()
  const [suggesting, setSuggesting] = useState(false)
  if (!detail) return null
  const progress = checklistProgress(detail.checklist)
  const suggest = async () => {
    setSuggesting(true)
    try {
      const shares = await itApi.suggestIntestacy(matterId)
      updateDetail((d) => ({ ...d, intestacy_suggestion: shares }))
      toast.success('Intestacy suggestion updated')
    } catch (err) {
      ownWordsToast('Failed to suggest intestacy shares', err)
    } finally {
      setSuggesting(false)
    }
  }
  const toggle = (key: string, completed: boolean) =>
    updateDetail((d: InheritanceTaxDetail) => ({ ...d, checklist: d.checklist.map((i) => (i.key === key ? { ...i, completed } : i)) }))
  return (
    <div className="space-y-4" data-testid="it-probate">
      <Card>
        <CardHeader className="flex flex-row flex-wrap items-center justify-between gap-2 space-y-0">
          <CardTitle className="text-base">Probate checklist</CardTitle>
          <span className="text-sm text-muted-foreground" data-testid="it-checklist-progress">{progress.done} of {progress.all} complete ({progress.pct}%)</span>
          {detail.meta.estate_type === 'intestate' && (
            <Button variant="outline" size="sm" disabled={suggesting} onClick={() => void suggest()}>{suggesting ? 'Suggesting…' : 'Suggest intestacy shares'}</Button>
          )}
        </CardHeader>
        <CardContent className="space-y-4">
          {checklistSections(detail.checklist).map((s) => (
            <section key={s.section} aria-labelledby={`it-section-${s.section}`}>
              <h3 id={`it-section-${s.section}`} className="mb-2 text-sm font-semibold">{sectionLabels[s.section] ?? s.section}</h3>
              <ul className="space-y-2">
                {s.items.map((item) => (
                  <li key={item.key} className="rounded-md border p-2 text-sm">
                    <label className="flex items-center gap-2" htmlFor={`it-check-${item.key}`}>
                      <input id={`it-check-${item.key}`} type="checkbox" className="h-4 w-4" checked={item.completed} onChange={(e) => toggle(item.key, e.target.checked)} />
                      <span>{item.label}{item.required && <span className="text-muted-foreground"> (required)</span>}</span>
                    </label>
                    {item.notes && <p className="mt-1 text-muted-foreground">{item.notes}</p>}
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </CardContent>
      </Card>
      {detail.intestacy_suggestion.length > 0 && (
        <Card data-testid="it-intestacy">
          <CardHeader><CardTitle className="text-base">Intestacy suggestion</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm">
            {detail.intestacy_suggestion.map((s, i) => (
              <div key={i} data-testid="it-intestacy-share">
                <div className="flex justify-between"><span>{s.beneficiary_label}</span><span className="font-semibold">{s.share_pct.toFixed(1)}%</span></div>
                {s.notes && <p className="text-muted-foreground">{s.notes}</p>}
              </div>
            ))}
            <p className="text-muted-foreground">Simplified Succession Act suggestion — verify with full legal analysis.</p>
          </CardContent>
        </Card>
      )}
    </div>
  )
}

export function ExportTab() {
  const { matterId, detail, saveWaitingEdit } = useIt()
  const [busy, setBusy] = useState<string | null>(null)
  if (!detail) return null
  const run = async (id: string, action: () => Promise<{ path: string }>, done: string) => {
    setBusy(id)
    try {
      await saveWaitingEdit()
      const r = await action()
      toast.success(writtenText(done, r.path))
      await handOverExport(r.path)
    } catch (err) {
      ownWordsToast('Export failed', err)
    } finally {
      setBusy(null)
    }
  }
  return (
    <ExportPageLayout>
      {detail.calculation && !detail.calculation.can_export && (
        <Card className="border-amber-300 bg-amber-50 text-amber-950" data-testid="it-export-blocked">
          <CardContent className="space-y-1 pt-4 text-sm">
            <p>Resolve calculation errors before exporting CAT summary documents.</p>
            <ul className="list-disc pl-5">
              {detail.calculation.warnings.filter((w) => w.severity === 'error').map((w, i) => (
                <li key={`${w.code}-${i}`}><span className="font-medium">{w.message}</span>{w.plain_language ? ` ${w.plain_language}` : ''}</li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Individual documents</CardTitle></CardHeader>
        <CardContent className="grid gap-2 sm:grid-cols-2">
          {exportDocuments.map((doc) => (
            <div key={doc.id} className="flex items-center justify-between gap-2 rounded-md border p-2 text-sm" data-testid="it-export-document">
              <span>{doc.label} <Badge variant="outline">{doc.extension.toUpperCase()}</Badge></span>
              <Button size="sm" variant="outline" aria-label={`Export ${doc.label} (${doc.extension.toUpperCase()})`} disabled={busy === doc.id} onClick={() => void run(doc.id, () => itApi.exportDocument(matterId, doc.id), 'Exported to ')}>
                <FileText aria-hidden /> {busy === doc.id ? 'Exporting…' : 'Export'}
              </Button>
            </div>
          ))}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Full package</CardTitle></CardHeader>
        <CardContent>
          <Button disabled={busy === 'zip'} onClick={() => void run('zip', () => itApi.exportZip(matterId), 'Exported package to ')}><Archive aria-hidden /> {busy === 'zip' ? 'Exporting…' : 'Export ZIP package'}</Button>
        </CardContent>
      </Card>
    </ExportPageLayout>
  )
}

const historySetup: VersionHistorySetup = {
  tabTestId: 'it-versions',
  testId: 'it-version',
  description: 'Save and restore snapshots of this estate',
  placeholder: 'Version label (optional)',
  defaultLabel: 'Snapshot',
  saveButton: 'Save snapshot',
  savedToast: 'Version saved',
  restoreFailed: 'Failed to restore version',
  failWording: 'fixed-own',
}

export function HistoryTab() {
  const { matterId, saveWaitingEdit, refreshDetail } = useIt()
  const versions: VersionCommands<InheritanceTaxDetail> = {
    listVersions: (id) => itApi.listVersions(id),
    saveVersion: (id, label) => itApi.saveVersion(id, label),
    restoreVersion: (versionId) => itApi.restoreVersion(versionId),
  }
  return (
    <VersionHistory<InheritanceTaxDetail>
      matterId={matterId}
      versions={versions}
      queryKey={[...itKeys.versions(matterId)]}
      onRestored={refreshDetail}
      saveWaitingEdit={saveWaitingEdit}
      setup={historySetup}
    />
  )
}
