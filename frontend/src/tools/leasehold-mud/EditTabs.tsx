// The tabs that edit the leasehold document: each replaces one section (or
// one item of a list) of the copy; the workspace saves the whole.
import { useRef, useState, type ReactNode } from 'react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { lmudApi, type ApportionmentState, type ComplianceState, type ComplianceStep, type ExecutionStepStatus, type LeaseReview, type LmudMode, type PropertyLink, type TrackersState } from './api'
import { fixedToast } from '../../lib/failToast'
import {
  checklistDone, checklistSections, checklistStatuses, complianceStepStatuses, dateFromInput, dateInputValue,
  directionLabel, executionPercent, executionStatuses, formatMoney, leaseDateInputValue, modes, newQuery, patchStepAt, queryStatuses,
  withReply,
} from './model'
import { withExecutionStatus } from '../../components/tool/executionStep'
import type { TabProps } from './tabs'

function Heading({ title, text, children }: { title: string; text: string; children?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-2">
      <div>
        <h2 className="text-xl font-semibold">{title}</h2>
        <p className="text-sm text-muted-foreground">{text}</p>
      </div>
      {children}
    </div>
  )
}

function Options({ list }: { list: [string, string][] }) {
  return <>{list.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</>
}

function Toggle({ id, label, checked, onChange }: { id: string; label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <label htmlFor={id} className="flex items-center gap-2 text-sm">
      <Switch id={id} checked={checked} onCheckedChange={onChange} label={label} />
      <span>{label}</span>
    </label>
  )
}

function DateField({ id, label, value, onChange, shown = dateInputValue }: {
  id: string; label: string; value: string | null | undefined; onChange: (v: string | null) => void
  /** How the stored text reads as the input's "%Y-%m-%d" value. */
  shown?: (v: string | null | undefined) => string
}) {
  return (
    <Field id={id} label={label}>
      <DateInput id={id} value={shown(value)} onChange={(e) => onChange(dateFromInput(e.target.value))} />
    </Field>
  )
}

const propertyFields: [keyof PropertyLink, string, string?][] = [
  ['folio_number', 'Folio number'], ['unit_number', 'Unit number'], ['development_name', 'Development name'],
  ['tenure', 'Tenure', 'e.g. Leasehold'], ['lease_term', 'Lease term'], ['ground_rent', 'Ground rent'],
  ['parking_space', 'Parking space'], ['storage_unit', 'Storage unit'],
]

export function PropertyTab({ detail, edit }: TabProps) {
  const p = detail.property
  const set = (k: keyof PropertyLink, v: string) => edit((d) => ({ ...d, property: { ...d.property, [k]: v } }))
  const input = (k: keyof PropertyLink, label: string, hint?: string, className?: string) => (
    <Field key={k} id={`lmud-p-${k}`} label={label} className={className}>
      <Input id={`lmud-p-${k}`} placeholder={hint} value={(p[k] as string | null | undefined) ?? ''} onChange={(e) => set(k, e.target.value)} />
    </Field>
  )
  return (
    <div className="space-y-4" data-testid="lmud-property">
      <Heading title="Property & development" text="Link the unit and development details used across templates, checklists and calculations." />
      <Card>
        <CardHeader><CardTitle className="text-base">Workspace mode</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          <Field id="lmud-mode" label="Mode">
            <Select id="lmud-mode" value={detail.meta.mode} onChange={(e) => edit((d) => ({ ...d, meta: { ...d.meta, mode: e.target.value as LmudMode } }))}><Options list={modes} /></Select>
          </Field>
          <p className="text-sm text-muted-foreground">Full MUD mode enables additional compliance checks and MUD Act templates.</p>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Unit & property</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          {input('property_address', 'Property address', undefined, 'sm:col-span-2')}
          {propertyFields.map(([k, label, hint]) => input(k, label, hint))}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Management company</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          {input('management_company', 'Management company')}
          {input('owners_management_company', "Owners' management company (OMC)")}
        </CardContent>
      </Card>
    </div>
  )
}

export function ChecklistTab({ detail, edit }: TabProps) {
  const items = detail.checklist
  // Keys need not be distinct, so a row, its fields and its edits go by the
  // item's place in the list: an edit of one item leaves another of its key as it was.
  const place = new Map(items.map((i, n) => [i, n]))
  const change = (at: number | undefined, patch: object) => edit((d) => ({ ...d, checklist: d.checklist.map((i, n) => (n === at ? { ...i, ...patch } : i)) }))
  return (
    <div className="space-y-4" data-testid="lmud-checklist">
      <Heading title="Closing checklist" text="Track leasehold and MUD closing tasks for this matter.">
        <Badge>{`${checklistDone(items)} / ${items.length} complete`}</Badge>
      </Heading>
      {items.length === 0 ? <p className="text-sm text-muted-foreground">No checklist items yet. Save the matter to populate defaults.</p> : checklistSections(items).map((g) => (
        <Card key={g.section}>
          <CardHeader><CardTitle className="text-base">{g.section}</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            {g.items.map((i) => {
              const row = `${place.get(i)}-${i.key}`
              return (
                <div key={row} className="grid gap-2 border-b pb-3 last:border-0 sm:grid-cols-3" data-testid={`lmud-check-${i.key}`}>
                  <p className="text-sm font-medium sm:col-span-3">{i.label}</p>
                  <Field id={`lmud-c-${row}-status`} label="Status">
                    <Select id={`lmud-c-${row}-status`} value={i.status} onChange={(e) => change(place.get(i), { status: e.target.value })}><Options list={checklistStatuses} /></Select>
                  </Field>
                  <DateField id={`lmud-c-${row}-due`} label="Due date" value={i.due_date} onChange={(v) => change(place.get(i), { due_date: v })} />
                  <Field id={`lmud-c-${row}-notes`} label="Notes">
                    <Textarea id={`lmud-c-${row}-notes`} rows={2} value={i.notes ?? ''} onChange={(e) => change(place.get(i), { notes: e.target.value })} />
                  </Field>
                </div>
              )
            })}
          </CardContent>
        </Card>
      ))}
    </div>
  )
}

const complianceFlags: [keyof ComplianceState, string][] = [
  ['mud_act_registered', 'MUD Act registered'], ['build_mgmt_plan_filed', 'Building management plan filed'],
  ['annual_return_filed', 'Annual return filed'], ['sinking_fund_established', 'Sinking fund established'],
  ['insurance_certificate_received', 'Insurance certificate received'], ['service_charge_budget_received', 'Service charge budget received'],
]

export function ComplianceTab({ detail, edit }: TabProps) {
  const c = detail.compliance
  const set = (patch: Partial<ComplianceState>) => edit((d) => ({ ...d, compliance: { ...d.compliance, ...patch } }))
  const setStep = (at: number, patch: Partial<ComplianceStep>) =>
    edit((d) => ({ ...d, compliance: { ...d.compliance, steps: patchStepAt(d.compliance.steps, at, patch) } }))
  return (
    <div className="space-y-4" data-testid="lmud-compliance">
      <Heading title="MUD Act compliance" text="Verify multi-unit development registration, management plans and insurance requirements." />
      <Card>
        <CardHeader><CardTitle className="text-base">Quick compliance flags</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          {complianceFlags.map(([k, label]) => <Toggle key={k} id={`lmud-f-${k}`} label={label} checked={!!c[k]} onChange={(v) => set({ [k]: v })} />)}
          <DateField id="lmud-f-reviewed" label="Last reviewed" value={c.last_reviewed_at} onChange={(v) => set({ last_reviewed_at: v })} />
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Compliance steps</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          {c.steps.length === 0 ? <p className="text-sm text-muted-foreground">No compliance steps configured.</p> : c.steps.map((s, i) => (
            <div key={`${i}-${s.key}`} className="grid gap-2 border-b pb-3 last:border-0 sm:grid-cols-2">
              <p className="text-sm font-medium sm:col-span-2">{s.label}</p>
              <Field id={`lmud-s-${i}-${s.key}-status`} label="Status">
                <Select id={`lmud-s-${i}-${s.key}-status`} value={s.status} onChange={(e) => setStep(i, { status: e.target.value as typeof s.status })}><Options list={complianceStepStatuses} /></Select>
              </Field>
              <Field id={`lmud-s-${i}-${s.key}-notes`} label="Notes / evidence">
                <Textarea id={`lmud-s-${i}-${s.key}-notes`} rows={2} value={s.notes ?? ''} onChange={(e) => setStep(i, { notes: e.target.value })} />
              </Field>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}

export function LeaseReviewTab({ detail, edit }: TabProps) {
  const r = detail.lease_review
  const set = (patch: Partial<LeaseReview>) => edit((d) => ({ ...d, lease_review: { ...d.lease_review, ...patch } }))
  const text = (k: keyof LeaseReview, label: string, hint?: string) => (
    <Field id={`lmud-l-${k}`} label={label}>
      <Input id={`lmud-l-${k}`} placeholder={hint} value={(r[k] as string | null) ?? ''} onChange={(e) => set({ [k]: e.target.value })} />
    </Field>
  )
  const [busy, setBusy] = useState(false)
  // The review as it stands now, read when the answer arrives.
  const latest = useRef(r)
  latest.current = r
  async function calculate() {
    setBusy(true)
    const sent = r
    try {
      const answer = await lmudApi.calculateLeaseTerm(sent)
      // The answer brings the unexpired term only: whatever was typed in the
      // review while it was worked out stays. A term worked out from a date or
      // a length changed since is not put in (it would be the old lease's).
      const asked = (x: LeaseReview) => x.lease_date === sent.lease_date && x.term_years === sent.term_years
      if (!asked(latest.current)) return
      edit((d) => (asked(d.lease_review) ? { ...d, lease_review: { ...d.lease_review, unexpired_term: answer.unexpired_term } } : d))
      toast.success('Unexpired term calculated')
    } catch (err) {
      fixedToast('Calculation failed', err, { ownErrors: true })
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="space-y-4" data-testid="lmud-lease-review">
      <Heading title="Lease review" text="Record head lease terms, consent requirements and assignment restrictions." />
      <Card>
        <CardHeader><CardTitle className="text-base">Lease particulars</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <DateField id="lmud-l-date" label="Lease date" value={r.lease_date} shown={leaseDateInputValue} onChange={(v) => set({ lease_date: v })} />
          {text('lessor_name', 'Lessor')}
          {text('term_years', 'Term (years)')}
          <div className="flex items-end gap-2">
            <div className="flex-1">{text('unexpired_term', 'Unexpired term')}</div>
            <Button variant="outline" disabled={busy} onClick={() => void calculate()}>Calculate</Button>
          </div>
          {text('ground_rent_amount', 'Ground rent')}
          {text('ground_rent_frequency', 'Ground rent frequency', 'e.g. Annual')}
          <Field id="lmud-l-revision" label="Rent revision clause">
            <Textarea id="lmud-l-revision" rows={2} value={r.rent_revision_clause ?? ''} onChange={(e) => set({ rent_revision_clause: e.target.value })} />
          </Field>
          <Field id="lmud-l-restrictions" label="Assignment restrictions">
            <Textarea id="lmud-l-restrictions" rows={2} value={r.assignment_restrictions ?? ''} onChange={(e) => set({ assignment_restrictions: e.target.value })} />
          </Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Requirements</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Toggle id="lmud-l-consent" label="Management consent required" checked={r.consent_required} onChange={(v) => set({ consent_required: v })} />
          <Toggle id="lmud-l-obtained" label="Consent obtained" checked={r.consent_obtained} onChange={(v) => set({ consent_obtained: v })} />
          <Toggle id="lmud-l-covenant" label="Deed of covenant required" checked={r.deed_of_covenant_required} onChange={(v) => set({ deed_of_covenant_required: v })} />
          <Toggle id="lmud-l-title" label="Certificate of title required" checked={r.certificate_of_title_required} onChange={(v) => set({ certificate_of_title_required: v })} />
          <Field id="lmud-l-notes" label="Review notes" className="sm:col-span-2">
            <Textarea id="lmud-l-notes" rows={3} value={r.review_notes ?? ''} onChange={(e) => set({ review_notes: e.target.value })} />
          </Field>
        </CardContent>
      </Card>
    </div>
  )
}

const amountFields: ['service_charge_annual' | 'insurance_annual' | 'management_fee_annual', string][] = [
  ['service_charge_annual', 'Annual service charge (€)'], ['insurance_annual', 'Annual insurance (€)'], ['management_fee_annual', 'Annual management fee (€)'],
]

// What the schedule is worked out from.
const apportionmentInputs = ['completion_date', 'service_charge_year_end', 'service_charge_annual', 'insurance_annual', 'management_fee_annual'] as const

export function CalculatorsTab({ detail, edit }: TabProps) {
  const a = detail.apportionment
  const set = (patch: object) => edit((d) => ({ ...d, apportionment: { ...d.apportionment, ...patch } }))
  const [busy, setBusy] = useState(false)
  // The inputs as they stand now, read when the answer arrives.
  const latest = useRef(a)
  latest.current = a
  async function calculate() {
    setBusy(true)
    const sent = a
    try {
      const answer = await lmudApi.calculateApportionment(sent)
      // The answer brings the schedule only: notes typed while it was worked
      // out stay. A schedule for dates or amounts changed since is not put in
      // (it would split the old figures).
      const asked = (x: ApportionmentState) => apportionmentInputs.every((k) => x[k] === sent[k])
      if (!asked(latest.current)) return
      edit((d) => (asked(d.apportionment) ? { ...d, apportionment: { ...d.apportionment, lines: answer.lines, net_adjustment: answer.net_adjustment } } : d))
      toast.success('Apportionment calculated')
    } catch (err) {
      fixedToast('Calculation failed', err, { ownErrors: true })
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="space-y-4" data-testid="lmud-calculators">
      <Heading title="Calculators" text="Service charge, insurance and management fee apportionments for closing." />
      <Card>
        <CardHeader><CardTitle className="text-base">Apportionment inputs</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <DateField id="lmud-a-completion" label="Completion date" value={a.completion_date} onChange={(v) => set({ completion_date: v })} />
          <DateField id="lmud-a-yearend" label="Service charge year end" value={a.service_charge_year_end} onChange={(v) => set({ service_charge_year_end: v })} />
          {amountFields.map(([k, label]) => (
            <Field key={k} id={`lmud-a-${k}`} label={label}>
              <Input id={`lmud-a-${k}`} type="number" step={0.01} value={a[k] ?? ''} onChange={(e) => set({ [k]: e.target.value === '' ? null : Number(e.target.value) })} />
            </Field>
          ))}
          <Field id="lmud-a-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="lmud-a-notes" rows={2} value={a.notes ?? ''} onChange={(e) => set({ notes: e.target.value })} />
          </Field>
          <div><Button disabled={busy} onClick={() => void calculate()}>Calculate apportionment</Button></div>
        </CardContent>
      </Card>
      {a.lines.length > 0 && (
        <Card data-testid="lmud-apportionment-schedule">
          <CardHeader><CardTitle className="text-base">Apportionment schedule</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            {a.net_adjustment !== null && a.net_adjustment !== undefined && <p className="text-sm font-medium">Net adjustment: {formatMoney(a.net_adjustment)}</p>}
            <div className="overflow-x-auto">
              <table className="w-full text-sm">
                <thead><tr className="text-left">{['Item', 'Annual', 'Vendor', 'Purchaser', 'Direction'].map((h) => <th key={h} className="p-1">{h}</th>)}</tr></thead>
                <tbody>
                  {a.lines.map((l) => (
                    <tr key={l.key} className="border-t">
                      <td className="p-1">{l.label}</td>
                      <td className="p-1">{formatMoney(l.annual_amount)}</td>
                      <td className="p-1">{formatMoney(l.vendor_share)}</td>
                      <td className="p-1">{formatMoney(l.purchaser_share)}</td>
                      <td className="p-1">{directionLabel(l.direction)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          </CardContent>
        </Card>
      )}
    </div>
  )
}

const trackers: [keyof TrackersState, string, string][] = [
  ['assignment_consent_tracker', 'Assignment consent', 'Status of management company consent application…'],
  ['certificate_tracker', 'Certificates', 'Service charge, sinking fund and insurance certificates…'],
  ['share_transfer_tracker', 'Share transfer', 'OMC share / membership transfer progress…'],
  ['lender_requirements_tracker', 'Lender requirements', 'Mortgagee conditions and outstanding items…'],
  ['management_company_tracker', 'Management company', 'Communications with MC / OMC…'],
]

export function TrackersTab({ detail, edit }: TabProps) {
  return (
    <div className="space-y-4" data-testid="lmud-trackers">
      <Heading title="Progress trackers" text="Free-text trackers for consent, certificates, share transfer and lender requirements." />
      {trackers.map(([k, title, hint]) => (
        <Card key={k}>
          <CardHeader><CardTitle className="text-base"><label htmlFor={`lmud-t-${k}`}>{title}</label></CardTitle></CardHeader>
          <CardContent>
            <Textarea id={`lmud-t-${k}`} rows={4} placeholder={hint} value={detail.trackers[k]} onChange={(e) => edit((d) => ({ ...d, trackers: { ...d.trackers, [k]: e.target.value } }))} />
          </CardContent>
        </Card>
      ))}
    </div>
  )
}

export function QueriesTab({ detail, edit }: TabProps) {
  // Nothing keeps two queries from carrying one id, so a row, its fields'
  // ids and its edits go by its place in the list.
  const change = (at: number, update: (q: (typeof detail.queries)[number]) => (typeof detail.queries)[number]) =>
    edit((d) => ({ ...d, queries: d.queries.map((q, n) => (n === at ? update(q) : q)) }))
  return (
    <div className="space-y-4" data-testid="lmud-queries">
      <Heading title="Requisitions & queries" text="Track leasehold and MUD queries raised with the other side.">
        <Button onClick={() => edit((d) => ({ ...d, queries: [...d.queries, newQuery()] }))}>Add query</Button>
      </Heading>
      {detail.queries.length === 0 ? <p className="text-sm text-muted-foreground">No queries yet.</p> : detail.queries.map((q, n) => (
        <Card key={`${n}:${q.id}`} data-testid={`lmud-query-${n}`}>
          <CardContent className="grid gap-3 pt-4 sm:grid-cols-2">
            <Field id={`lmud-q-${n}-cat`} label="Category">
              <Input id={`lmud-q-${n}-cat`} placeholder="Category" value={q.category} onChange={(e) => change(n, (x) => ({ ...x, category: e.target.value }))} />
            </Field>
            <Field id={`lmud-q-${n}-status`} label="Status">
              <Select id={`lmud-q-${n}-status`} value={q.status} onChange={(e) => change(n, (x) => ({ ...x, status: e.target.value as typeof x.status }))}><Options list={queryStatuses} /></Select>
            </Field>
            <Field id={`lmud-q-${n}-text`} label="Query text" className="sm:col-span-2">
              <Textarea id={`lmud-q-${n}-text`} rows={2} value={q.text} onChange={(e) => change(n, (x) => ({ ...x, text: e.target.value }))} />
            </Field>
            <DateField id={`lmud-q-${n}-raised`} label="Raised date" value={q.raised_at} onChange={(v) => change(n, (x) => ({ ...x, raised_at: v }))} />
            <Field id={`lmud-q-${n}-assignee`} label="Assignee">
              <Input id={`lmud-q-${n}-assignee`} value={q.assignee ?? ''} onChange={(e) => change(n, (x) => ({ ...x, assignee: e.target.value }))} />
            </Field>
            <Field id={`lmud-q-${n}-reply`} label="Reply" className="sm:col-span-2">
              <Textarea id={`lmud-q-${n}-reply`} rows={2} value={q.reply_text ?? ''} onChange={(e) => change(n, (x) => withReply(x, e.target.value))} />
            </Field>
          </CardContent>
        </Card>
      ))}
    </div>
  )
}

export function ExecutionTab({ detail, edit }: TabProps) {
  const items = detail.execution_checklist
  const done = items.filter((i) => i.status === 'complete').length
  const pct = executionPercent(items)
  // Steps go by place: two of one key are edited apart.
  const change = (at: number, update: (i: (typeof items)[number]) => (typeof items)[number]) =>
    edit((d) => ({ ...d, execution_checklist: d.execution_checklist.map((i, n) => (n === at ? update(i) : i)) }))
  return (
    <div className="space-y-4" data-testid="lmud-execution">
      <Heading title="Execution checklist" text="Track post-exchange execution steps — deeds, share transfer, keys and registration." />
      <Card>
        <CardHeader className="flex flex-row items-center justify-between gap-2">
          <CardTitle className="text-base">Closing execution steps</CardTitle>
          <div className="flex items-center gap-2 text-sm">
            <span data-testid="lmud-execution-count">{`${done} of ${items.length} steps complete`}</span>
            <Badge variant={items.length > 0 && done === items.length ? 'default' : 'secondary'} data-testid="lmud-execution-pct">{`${pct}%`}</Badge>
          </div>
        </CardHeader>
        <CardContent className="space-y-3">
          {items.length === 0 ? <p className="text-sm text-muted-foreground">No execution steps configured for this matter.</p> : items.map((i, n) => (
            <div key={`${n}-${i.key}`} className="grid gap-2 border-b pb-3 last:border-0 sm:grid-cols-2" data-testid={`lmud-exec-${i.key}`}>
              <p className="text-sm font-medium sm:col-span-2">{i.label}</p>
              <Field id={`lmud-e-${n}-${i.key}-status`} label="Status">
                <Select id={`lmud-e-${n}-${i.key}-status`} value={i.status} onChange={(e) => change(n, (x) => withExecutionStatus(x, e.target.value as ExecutionStepStatus))}><Options list={executionStatuses} /></Select>
              </Field>
              <Field id={`lmud-e-${n}-${i.key}-party`} label="Responsible party">
                <Input id={`lmud-e-${n}-${i.key}-party`} placeholder="e.g. Vendor solicitor" value={i.responsible_party ?? ''} onChange={(e) => change(n, (x) => ({ ...x, responsible_party: e.target.value }))} />
              </Field>
              <DateField id={`lmud-e-${n}-${i.key}-done`} label="Completed date" value={i.completed_at} onChange={(v) => change(n, (x) => ({ ...x, completed_at: v }))} />
              <Field id={`lmud-e-${n}-${i.key}-notes`} label="Notes">
                <Textarea id={`lmud-e-${n}-${i.key}-notes`} rows={2} value={i.notes ?? ''} onChange={(e) => change(n, (x) => ({ ...x, notes: e.target.value }))} />
              </Field>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}
