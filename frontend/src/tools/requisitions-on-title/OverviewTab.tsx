// The overview: the matter, the imports from other tools, the checklist
// mode, the lender's requisitions, progress and blockers, risks, and the
// matter's details with the vendor's solicitor.
import { useEffect, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { rotApi, type ActingSide, type ExportMode, type MatterContextImport, type RotMatterDetail, type RotMatterStatus } from './api'
import { BlockersCard, Field, ProgressCard, RiskList } from './Cards'
import { capitalise, exportModes, matterStatuses, modeText, splitList, TOOL_ID } from './model'
import { fixedToast, useRot } from './RotContext'
import { EvaluationReadFailed } from '../../components/tool/EvaluationReadFailed'
import { sourceToolName } from '../../lib/sourceToolName'
import { shownOrDash } from '../../lib/blankAsNull'
import { ContextImportCard } from '../../components/tool/ContextImportCard'

const tabLink = (matterId: string, tab: string) => `/matters/${matterId}/${tab}?tool=${TOOL_ID}`

export default function OverviewTab() {
  const rot = useRot()
  const { matterId, matter, detail, evaluation, updateDetail, refreshDetail, saveWaitingEdit } = rot
  const [loadingSample, setLoadingSample] = useState(false)
  if (!detail) return null
  const d = detail

  async function loadSample() {
    setLoadingSample(true)
    try {
      await saveWaitingEdit()
      await refreshDetail(await rotApi.loadSampleData(matterId))
      toast.success('Sample requisitions data loaded')
    } catch (err) {
      fixedToast('Failed to load sample data', err)
    } finally {
      setLoadingSample(false)
    }
  }

  const set = (change: (d: RotMatterDetail) => RotMatterDetail) => updateDetail(change)
  const risks = evaluation?.risks ?? []
  const serious = risks.filter((r) => r.risk_level === 'high' || r.risk_level === 'critical').length

  return (
    <div className="space-y-4" data-testid="rot-overview">
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">{matter?.title || 'Requisitions on Title'}</h2>
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(matter?.reference)} · Acting for {capitalise(d.parties.acting_side)}</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={loadingSample} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample'}</Button>
          <Link className={outlineLinkClass} to={tabLink(matterId, 'checklist')}>Open checklist</Link>
          <Link className={outlineLinkClass} to={tabLink(matterId, 'export')}>Export</Link>
        </div>
      </div>

      <div className="flex items-center gap-3">
        <Switch id="rot-simple-view" checked={d.meta.simple_view} onCheckedChange={(v) => set((x) => ({ ...x, meta: { ...x.meta, simple_view: v } }))} />
        <Label htmlFor="rot-simple-view">Simple view (larger text, fewer fields)</Label>
      </div>

      <ContextImports />

      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Checklist mode</CardTitle><CardDescription>{modeText[d.meta.mode]}</CardDescription></CardHeader>
          <CardContent className="flex gap-2">
            {(['quick', 'full'] as const).map((m) => (
              <Button key={m} variant={d.meta.mode === m ? 'default' : 'outline'} aria-pressed={d.meta.mode === m}
                onClick={() => set((x) => ({ ...x, meta: { ...x.meta, mode: m } }))}>{capitalise(m)}</Button>
            ))}
          </CardContent>
        </Card>
        <LenderCard />
      </div>

      <EvaluationReadFailed read={rot} what="The requisitions' progress, blockers and risks" testId="rot-evaluation-unread" withReason={false} />
      <div className="grid gap-4 md:grid-cols-3">
        <ProgressCard evaluation={evaluation} />
        <BlockersCard evaluation={evaluation} />
        <Card>
          <CardHeader><CardTitle className="text-base">Matter status</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            <Select aria-label="Matter status" value={d.meta.status} onChange={(e) => { const status = e.target.value as RotMatterStatus; set((x) => ({ ...x, meta: { ...x.meta, status } })) }}>
              {matterStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
            <Select aria-label="Export mode" value={d.meta.export_mode} onChange={(e) => { const export_mode = e.target.value as ExportMode; set((x) => ({ ...x, meta: { ...x.meta, export_mode } })) }}>
              {exportModes.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </CardContent>
        </Card>
      </div>

      <LegalDisclaimer />

      {risks.length > 0 && (
        <Card data-testid="rot-risks">
          <CardHeader><CardTitle className="text-base">Risk warnings ({serious} high-risk)</CardTitle></CardHeader>
          <CardContent>
            <RiskList risks={risks} withReason className="space-y-2 text-sm" />
          </CardContent>
        </Card>
      )}

      <Card>
        <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
        <CardContent className="grid gap-3 md:grid-cols-2">
          <Field id="rot-acting-side" label="Acting side">
            <Select id="rot-acting-side" value={d.parties.acting_side} onChange={(e) => { const acting_side = e.target.value as ActingSide; set((x) => ({ ...x, parties: { ...x.parties, acting_side } })) }}>
              <option value="purchaser">Purchaser</option>
              <option value="vendor">Vendor</option>
            </Select>
          </Field>
          <Field id="rot-property-type" label="Property type">
            <Input id="rot-property-type" value={d.property.property_type ?? ''} onChange={(e) => { const property_type = e.target.value; set((x) => ({ ...x, property: { ...x.property, property_type } })) }} />
          </Field>
          <Field id="rot-address" label="Property address">
            <Input id="rot-address" value={d.property.address} onChange={(e) => { const address = e.target.value; set((x) => ({ ...x, property: { ...x.property, address } })) }} />
          </Field>
          <Field id="rot-county" label="County">
            <Input id="rot-county" value={d.property.county ?? ''} onChange={(e) => { const county = e.target.value; set((x) => ({ ...x, property: { ...x.property, county } })) }} />
          </Field>
          <Field id="rot-tenure" label="Tenure">
            <Input id="rot-tenure" value={d.property.tenure ?? ''} onChange={(e) => { const tenure = e.target.value; set((x) => ({ ...x, property: { ...x.property, tenure } })) }} />
          </Field>
          <ListField id="rot-vendors" label="Vendor name(s)" values={d.parties.vendor_names} onChange={(vendor_names) => set((x) => ({ ...x, parties: { ...x.parties, vendor_names } }))} />
          <ListField id="rot-purchasers" label="Purchaser name(s)" values={d.parties.purchaser_names} onChange={(purchaser_names) => set((x) => ({ ...x, parties: { ...x.parties, purchaser_names } }))} />
          <Field id="rot-completion" label="Completion date">
            <DateInput id="rot-completion" value={d.meta.deadlines.completion_date ?? ''} onChange={(e) => { const completion_date = e.target.value; set((x) => ({ ...x, meta: { ...x.meta, deadlines: { ...x.meta.deadlines, completion_date } } })) }} />
          </Field>
          <ListField id="rot-folios" label="Folio number(s)" placeholder="e.g. DN12345F" values={d.property.folios.map((f) => f.folio_number)}
            onChange={(numbers) => set((x) => ({ ...x, property: { ...x.property, folios: numbers.map((folio_number) => ({ folio_number })) } }))} />
        </CardContent>
      </Card>

      <Card data-testid="rot-vendor-solicitor">
        <CardHeader><CardTitle className="text-base">Vendor solicitor (addressee)</CardTitle></CardHeader>
        <CardContent className="grid gap-3 md:grid-cols-2">
          <div className="grid gap-3">
            <Field id="rot-vs-firm" label="Firm name">
              <Input id="rot-vs-firm" placeholder="Vendor's solicitors" value={d.parties.vendor_solicitor.firm_name} onChange={(e) => { const firm_name = e.target.value; set((x) => ({ ...x, parties: { ...x.parties, vendor_solicitor: { ...x.parties.vendor_solicitor, firm_name } } })) }} />
            </Field>
            <Field id="rot-vs-address" label="Address">
              <Textarea id="rot-vs-address" rows={3} value={d.parties.vendor_solicitor.address ?? ''} onChange={(e) => { const address = e.target.value; set((x) => ({ ...x, parties: { ...x.parties, vendor_solicitor: { ...x.parties.vendor_solicitor, address } } })) }} />
            </Field>
          </div>
          <div className="grid gap-3">
            <Field id="rot-vs-contact" label="Contact name">
              <Input id="rot-vs-contact" value={d.parties.vendor_solicitor.contact_name ?? ''} onChange={(e) => { const contact_name = e.target.value; set((x) => ({ ...x, parties: { ...x.parties, vendor_solicitor: { ...x.parties.vendor_solicitor, contact_name } } })) }} />
            </Field>
            <Field id="rot-vs-phone" label="Phone">
              <Input id="rot-vs-phone" value={d.parties.vendor_solicitor.phone ?? ''} onChange={(e) => { const phone = e.target.value; set((x) => ({ ...x, parties: { ...x.parties, vendor_solicitor: { ...x.parties.vendor_solicitor, phone } } })) }} />
            </Field>
            <Field id="rot-vs-email" label="Email">
              <Input id="rot-vs-email" type="email" value={d.parties.vendor_solicitor.email ?? ''} onChange={(e) => { const email = e.target.value; set((x) => ({ ...x, parties: { ...x.parties, vendor_solicitor: { ...x.parties.vendor_solicitor, email } } })) }} />
            </Field>
          </div>
        </CardContent>
      </Card>

      <div className="flex flex-wrap gap-2">
        {(['checklist', 'searches', 'replies', 'preview'] as const).map((t) => (
          <Link key={t} to={tabLink(matterId, t)}><Badge variant="outline">{capitalise(t)} →</Badge></Link>
        ))}
      </div>
    </div>
  )
}

/** A comma-separated entry; it keeps what is typed and stores the parts. */
function ListField({ id, label, values, onChange, placeholder = 'Comma-separated' }: { id: string; label: string; values: string[]; onChange: (v: string[]) => void; placeholder?: string }) {
  const joined = values.join(', ')
  const [text, setText] = useState(joined)
  const emitted = useRef(joined)
  // A value that changed elsewhere (an import, a restore) replaces what is shown.
  useEffect(() => {
    if (joined !== emitted.current) {
      emitted.current = joined
      setText(joined)
    }
  }, [joined])
  return (
    <Field id={id} label={label}>
      <Input id={id} placeholder={placeholder} value={text} onChange={(e) => {
        setText(e.target.value)
        const parts = splitList(e.target.value)
        emitted.current = parts.join(', ')
        onChange(parts)
      }} />
    </Field>
  )
}

function ContextImports() {
  const { matterId, refreshDetail, saveWaitingEdit } = useRot()
  const queryClient = useQueryClient()
  const [busy, setBusy] = useState(false)
  const context = useQuery({ queryKey: ['rot-context', matterId], queryFn: () => rotApi.getMatterContext(matterId) })
  // Offers that could not be read are told, never shown as nothing to import.
  if (context.isError && !context.data) {
    return <StatusReadFailed what="Linked case data" query={context} testId="rot-context-unread" className="rounded-md border border-dashed p-3 text-destructive" />
  }
  if (!context.data) return null
  const records = context.data.filter((r) => r.source_tool !== 'core')
  if (!records.length) {
    return <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No linked case data available. Import property and party details from Contract for Sale or the Land Registry Application Builder when those tools are used on the same case.</p>
  }
  async function apply(record: MatterContextImport) {
    setBusy(true)
    try {
      await saveWaitingEdit()
      const stored = await rotApi.applyContext(matterId, record)
      queryClient.setQueryData(['rot', matterId], stored)
      await queryClient.invalidateQueries({ queryKey: ['rot-context', matterId] })
      await queryClient.invalidateQueries({ queryKey: ['rot-eval', matterId] })
      await refreshDetail(stored)
      toast.success(`Imported from ${sourceToolName(record.source_tool)}`)
    } catch (err) {
      fixedToast('Import failed', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="grid gap-4 md:grid-cols-2">
      {records.map((r) => (
        <ContextImportCard key={r.source_tool} testId="rot-context-card" sourceTool={r.source_tool} propertyAddress={r.property_address} reference={r.reference}
          sellers={r.sellers} buyers={r.buyers} folios={r.folios} folioBadge="secondary" button={{ size: 'sm', className: 'mt-2' }}
          importing={busy} onImport={() => void apply(r)} />
      ))}
    </div>
  )
}

function LenderCard() {
  const { matterId, detail, refreshDetail, saveWaitingEdit } = useRot()
  const [applying, setApplying] = useState(false)
  const banks = useQuery({ queryKey: ['rot-lender-banks'], queryFn: () => rotApi.listLenderBanks() })
  if (!detail || banks.isError || !banks.data?.length) return null
  const lender = detail.meta.mortgage_lender ?? ''
  const selected = banks.data.find((b) => b.id === lender || b.name === lender)?.id ?? ''
  async function choose(id: string) {
    if (!id) return
    setApplying(true)
    try {
      await saveWaitingEdit()
      await refreshDetail(await rotApi.applyLenderBank(matterId, id))
      toast.success('Lender requisitions applied')
    } catch (err) {
      fixedToast('Failed to apply lender bank', err)
    } finally {
      setApplying(false)
    }
  }
  return (
    <Card data-testid="rot-lender-card">
      <CardHeader><CardTitle className="text-base">Lender requisition bank</CardTitle></CardHeader>
      <CardContent className="space-y-2">
        <Label htmlFor="rot-lender">Mortgage lender</Label>
        <Select id="rot-lender" value={selected} disabled={applying} onChange={(e) => void choose(e.target.value)}>
          <option value="">Select lender template…</option>
          {banks.data.map((b) => <option key={b.id} value={b.id}>{b.name} ({b.item_count} items)</option>)}
        </Select>
        {lender && <Badge variant="secondary">{lender}</Badge>}
      </CardContent>
    </Card>
  )
}
