// The overview: heading and actions, context imports from the other tools,
// the checklist mode, the evaluation cards and the matter's details.
import { useState } from 'react'
import { type UseQueryResult, useQueryClient } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { errorText } from '../../lib/errorText'
import { shownOrDash } from '../../lib/blankAsNull'
import { ContextImportCard } from '../../components/tool/ContextImportCard'
import { reasonToast } from '../../lib/failToast'
import { useReadFailure } from '../../lib/useReadFailure'
import { offeredNames } from '../../lib/namedTexts'
import { sourceToolName } from '../../lib/sourceToolName'
import * as sdd from './api'
import type { MatterContextImport, SddDetail, SddEvaluation, SddMatterStatus, SddPropertyInfo } from './api'
import { sddKeys, useSddContext } from './queries'
import { hasAddress, joinList, matterStatusLabels, plural, splitList } from './rules'
import { ActionCard, type Edit, EvaluationUnread, ProgressCard, ReadinessCard, RiskBadge, tabHref } from './parts'

const NO_CONTEXT = 'No linked case data available. Import property and party details from Contract for Sale or the Land Registry Application Builder when those tools are used on the same case.'

export function OverviewTab({ matterId, detail, evaluation, evaluationRead, title, reference, edit, flush, onReloaded }: {
  matterId: string; detail: SddDetail; evaluation: SddEvaluation | null; evaluationRead?: UseQueryResult<SddEvaluation>; title?: string; reference?: string | null
  edit: Edit; flush: () => Promise<void>; onReloaded: () => void
}) {
  const [loadingSample, setLoadingSample] = useState(false)
  const setMeta = (patch: Partial<SddDetail['meta']>) => edit((d) => ({ ...d, meta: { ...d.meta, ...patch } }))
  const setDeadline = (key: 'completion_date' | 'target_search_completion', v: string) =>
    edit((d) => ({ ...d, meta: { ...d.meta, deadlines: { ...d.meta.deadlines, [key]: v || null } } }))

  async function loadSample() {
    setLoadingSample(true)
    try {
      await flush()
      const held = hasAddress(detail.property)
      await sdd.loadSampleData(matterId)
      onReloaded()
      // The back end leaves a document that already names its property as it
      // was: that is no sample loaded.
      if (held) toast.info('No sample loaded: the searches of this matter already have a property address')
      else toast.success('Sample search data loaded')
    } catch (err) {
      toast.error(errorText(err, 'Failed to load sample data'))
    } finally {
      setLoadingSample(false)
    }
  }

  const redRisks = evaluation?.risks.filter((r) => r.risk === 'red') ?? []
  return (
    <div className="space-y-4">
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">{title || 'Searches & Due Diligence'}</h2>
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(reference)}{detail.parties.vendor_is_company ? ' · Vendor is company' : ''}</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={loadingSample} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample'}</Button>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'checklist')}>Open checklist</Link>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'export')}>Export</Link>
        </div>
      </div>
      <p className="text-sm text-muted-foreground">
        For requisition-linked search tracking, see{' '}
        <Link className="text-primary underline" to={tabHref(matterId, 'searches', 'requisitions-on-title')}>Requisitions → Search Results</Link>.
      </p>
      <div className="flex items-center gap-3">
        <Switch id="sdd-simple-view" checked={detail.meta.simple_view} onCheckedChange={(v) => setMeta({ simple_view: v })} />
        <Label htmlFor="sdd-simple-view">Simple view (larger text, fewer fields)</Label>
      </div>
      {evaluation?.suggest_full_mode && (
        <p role="note" data-testid="sdd-suggest-full" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          Consider switching to <strong>Full mode</strong> for this matter based on property or risk profile.
        </p>
      )}
      <ContextImports matterId={matterId} flush={flush} onImported={onReloaded} />
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Checklist mode</CardTitle>
          <CardDescription>{detail.meta.mode === 'full' ? 'Full due diligence including commercial, planning and environmental searches.' : 'Essential searches for straightforward residential transactions.'}</CardDescription>
        </CardHeader>
        <CardContent className="flex gap-2">
          {(['quick', 'full'] as const).map((m) => (
            <Button key={m} variant={detail.meta.mode === m ? 'default' : 'outline'} aria-pressed={detail.meta.mode === m} onClick={() => setMeta({ mode: m })}>
              {m === 'quick' ? 'Quick' : 'Full'}
            </Button>
          ))}
        </CardContent>
      </Card>
      {evaluation ? <ActionCard matterId={matterId} evaluation={evaluation} /> : <EvaluationUnread read={evaluationRead} />}
      <div className="grid gap-4 lg:grid-cols-3">
        {evaluation && <ProgressCard evaluation={evaluation} />}
        {evaluation && <ReadinessCard evaluation={evaluation} />}
        <Card>
          <CardHeader><CardTitle className="text-base">Matter status</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="sdd-status">Status</Label>
              <Select id="sdd-status" value={detail.meta.status} onChange={(e) => setMeta({ status: e.target.value as SddMatterStatus })}>
                {matterStatusLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
              </Select>
            </div>
            <div className="space-y-1">
              <Label htmlFor="sdd-completion">Completion date</Label>
              <DateInput id="sdd-completion" value={detail.meta.deadlines.completion_date ?? ''} onChange={(e) => setDeadline('completion_date', e.target.value)} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="sdd-target">Target search completion</Label>
              <DateInput id="sdd-target" value={detail.meta.deadlines.target_search_completion ?? ''} onChange={(e) => setDeadline('target_search_completion', e.target.value)} />
            </div>
          </CardContent>
        </Card>
      </div>
      {redRisks.length > 0 && (
        <Card data-testid="sdd-risk-summary">
          <CardHeader><CardTitle className="text-base">Risk summary ({redRisks.length} red item{plural(redRisks.length, '', 's')})</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            {redRisks.map((r, i) => (
              <p key={`${r.search_key}-${r.finding_id}-${i}`} className="flex flex-wrap items-center gap-2 text-sm sdd-card-text">
                <RiskBadge risk="red" /><span className="font-medium">{r.title}</span><span className="text-muted-foreground">{r.reason}</span>
              </p>
            ))}
          </CardContent>
        </Card>
      )}
      <MatterDetails detail={detail} edit={edit} />
      <div className="flex flex-wrap gap-4 text-sm">
        {(['checklist', 'findings', 'reminders', 'preview'] as const).map((t) => (
          <Link key={t} className="text-primary hover:underline" to={tabHref(matterId, t)}>{t[0].toUpperCase() + t.slice(1)} →</Link>
        ))}
      </div>
    </div>
  )
}

function ContextImports({ matterId, flush, onImported }: { matterId: string; flush: () => Promise<void>; onImported: () => void }) {
  const queryClient = useQueryClient()
  const context = useSddContext(matterId)
  // Offers that could not be read are told, never shown as nothing to import.
  useReadFailure(context, (err) => reasonToast('Failed to load linked case data', err))
  const [busy, setBusy] = useState<string | null>(null)
  const offers = (context.data ?? []).filter((o) => o.source_tool !== 'core')

  async function apply(o: MatterContextImport) {
    setBusy(o.source_tool)
    try {
      // The back end merges into the stored document: an edit still waiting
      // for its autosave goes first, or the import would be saved over by it.
      await flush()
      await sdd.applyContext(matterId, o)
      onImported()
      void queryClient.invalidateQueries({ queryKey: sddKeys.context(matterId) })
      toast.success(`Imported from ${sourceToolName(o.source_tool)}`)
    } catch (err) {
      toast.error(errorText(err, 'Import failed'))
    } finally {
      setBusy(null)
    }
  }

  if (context.isError && !context.data) {
    return (
      <p role="alert" data-testid="sdd-context-unread" className="rounded-md border border-dashed p-3 text-sm text-destructive">
        Linked case data could not be read: {errorText(context.error, 'Failed to load linked case data')}
      </p>
    )
  }
  if (!context.data) return null
  if (!offers.length) return <p className="rounded-md border border-dashed p-3 text-sm text-muted-foreground">{NO_CONTEXT}</p>
  return (
    <div className="grid gap-3 md:grid-cols-2">
      {offers.map((o) => { const named = offeredNames(o); return (
        <ContextImportCard key={o.source_tool} testId="sdd-context-card" sourceTool={o.source_tool} propertyAddress={o.property_address} reference={o.reference}
          sellers={named.sellers} buyers={named.buyers} folios={named.folios} button={{ size: 'sm', className: 'mt-2' }}
          importing={busy === o.source_tool} disabled={busy !== null} onImport={() => void apply(o)} />
      ) })}
    </div>
  )
}

function MatterDetails({ detail, edit }: { detail: SddDetail; edit: Edit }) {
  const p = detail.property
  const setProperty = (patch: Partial<SddPropertyInfo>) => edit((d) => ({ ...d, property: { ...d.property, ...patch } }))
  const setParties = (patch: Partial<SddDetail['parties']>) => edit((d) => ({ ...d, parties: { ...d.parties, ...patch } }))
  const text = (id: string, labelText: string, value: string, onChange: (v: string) => void, hint?: string) => (
    <div className="space-y-1">
      <Label htmlFor={id}>{labelText}</Label>
      <Input id={id} value={value} placeholder={hint} onChange={(e) => onChange(e.target.value)} />
    </div>
  )
  const flags: [string, keyof SddPropertyInfo | 'vendor_is_company'][] = [['Apartment', 'is_apartment'], ['Leasehold', 'is_leasehold'], ['Commercial', 'is_commercial'], ['Agricultural', 'is_agricultural'], ['Vendor is company', 'vendor_is_company']]
  return (
    <Card data-testid="sdd-matter-details">
      <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
      <CardContent className="grid gap-3 md:grid-cols-2">
        {text('sdd-property-type', 'Property type', p.property_type ?? '', (v) => setProperty({ property_type: v }))}
        {text('sdd-tenure', 'Tenure', p.tenure ?? '', (v) => setProperty({ tenure: v }))}
        {text('sdd-address', 'Property address', p.address, (v) => setProperty({ address: v }))}
        {text('sdd-county', 'County', p.county ?? '', (v) => setProperty({ county: v }))}
        {text('sdd-eircode', 'Eircode', p.eircode ?? '', (v) => setProperty({ eircode: v }))}
        <ListField id="sdd-vendors" labelText="Vendor name(s)" hint="Comma-separated" list={detail.parties.vendor_names} onChange={(l) => setParties({ vendor_names: l })} />
        <ListField id="sdd-purchasers" labelText="Purchaser name(s)" hint="Comma-separated" list={detail.parties.purchaser_names} onChange={(l) => setParties({ purchaser_names: l })} />
        {text('sdd-vendor-type', 'Vendor type', detail.parties.vendor_type ?? '', (v) => setParties({ vendor_type: v || null }))}
        <ListField id="sdd-folios" labelText="Folio number(s)" hint="e.g. DN12345F" list={p.folios} onChange={(l) => setProperty({ folios: l })} />
        <div className="flex flex-wrap gap-4 md:col-span-2">
          {flags.map(([l, key]) => {
            const checked = key === 'vendor_is_company' ? detail.parties.vendor_is_company : (p[key] as boolean)
            const id = `sdd-flag-${key}`
            return (
              <div key={key} className="flex items-center gap-2">
                <Switch id={id} checked={checked} onCheckedChange={(v) => (key === 'vendor_is_company' ? setParties({ vendor_is_company: v }) : setProperty({ [key]: v }))} />
                <Label htmlFor={id}>{l}</Label>
              </div>
            )
          })}
        </div>
      </CardContent>
    </Card>
  )
}

/** A list typed as one comma-separated text: the text is kept while typing, the list stored. */
function ListField({ id, labelText, hint, list, onChange }: { id: string; labelText: string; hint: string; list: string[]; onChange: (l: string[]) => void }) {
  const [typed, setTyped] = useState<string | null>(null)
  return (
    <div className="space-y-1">
      <Label htmlFor={id}>{labelText}</Label>
      <Input id={id} value={typed ?? joinList(list)} placeholder={hint}
        onChange={(e) => { setTyped(e.target.value); onChange(splitList(e.target.value)) }}
        onBlur={() => setTyped(null)} />
    </div>
  )
}
