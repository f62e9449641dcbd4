// The intake wizard: one draft walked step by step, saved after a pause in
// typing, evaluated and compared with existing matters on the review step,
// and finalised into a matter.
import { useCallback, useEffect, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link, useNavigate, useParams } from 'react-router-dom'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { MoneyField } from '../../components/ui/moneyField'
import { PageSkeleton } from '../../components/common'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import { cn } from '../../lib/cn'
import { conveyancingDateFields } from '../../lib/matters'
import { errorText } from '../../lib/errorText'
import { useAutosave } from '../../lib/useAutosave'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useProfile } from '../../providers/ProfileProvider'
import * as intake from './api'
import type { AmlItemStatus, DuplicateCandidate, IntakeClient, IntakeDetail, IntakeEvaluation, IntakeProperty, IntakeRememberedClient, IntakeTemplate } from './api'
import { IntakeDisclaimer, RiskAssessment } from './IntakeParts'
import { intakeKeys, useIntakeDuplicates, useIntakeTemplates, useRiskAssessment } from './queries'
import { reasonToast } from '../../lib/failToast'
import { blankAsNull, shownOrDash } from '../../lib/blankAsNull'
import {
  amlStatuses, applyTemplate, conflictStatusLabel, conflictStatusVariant, emptyProperty, finalizeRefusal, moveToStep, neighbourStep, newClientId,
  optionalText, parseFolios, saveStatusText, stepLabels, stepPosition, stepTitle, type IntakeStep,
} from './rules'

// The draft this page last showed, and to whom. "Switch profile" leaves the
// address on that draft, so the page reopens on it for whoever signs in next:
// another profile is taken to its own intake hub rather than sent a refusal
// for a draft it never opened.
let lastShown: { draftId: string; profileId: string } | null = null

export default function WizardPage() {
  const { draftId = '' } = useParams()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const { session } = useProfile()
  // The draft as stored: read again each time the wizard opens, so a copy
  // cached from an earlier visit (since deleted from the hub, or changed in
  // another window) is never shown and saved over what is stored; while the
  // page is open each save's answer is written into it.
  const [handedOver] = useState(() => lastShown !== null && lastShown.draftId === draftId && lastShown.profileId !== session?.profileId)
  const stored = useQuery({ queryKey: intakeKeys.draft(draftId), queryFn: () => intake.getDraft(draftId), retry: false, staleTime: Infinity, ...readEachOpening, select: withFirstClient, enabled: !handedOver })
  const opened = readSinceOpening(stored)
  const templatesQuery = useIntakeTemplates()
  const save = useCallback(async (d: IntakeDetail) => {
    const saved = await intake.saveDraft(d)
    queryClient.setQueryData(intakeKeys.draft(draftId), saved)
    return saved
  }, [queryClient, draftId])
  const { value: detail, status, load, edit, saveNow } = useAutosave(save, { source: opened, delayMs: 800, documentKey: draftId })
  // A command that works on the draft as stored (the quick-fill) first stores
  // an edit still waiting for its pause, else that edit would be lost under
  // the command's answer. False when that save fails (its failure is shown).
  const saveWaitingEdit = async () => status === 'idle' || status === 'saved' || (await saveNow()) !== null
  const templates = templatesQuery.data ?? noTemplates
  const loading = !opened || templatesQuery.isPending
  const [dupAck, setDupAck] = useState(false)
  const [finalizing, setFinalizing] = useState(false)
  // Money fields whose text is not an amount: the step is not left while any
  // remains, so what was typed is never dropped unnoticed.
  const unreadAmounts = useRef(new Set<string>())
  const amountValidity = useCallback((fieldId: string, valid: boolean) => {
    if (valid) unreadAmounts.current.delete(fieldId)
    else unreadAmounts.current.add(fieldId)
  }, [])
  const amountsUnread = () => {
    const [first] = unreadAmounts.current
    if (!first) return false
    toast.error('Correct the amount before moving on — it is not a euro amount yet.')
    document.getElementById(first)?.focus()
    return true
  }

  useEffect(() => {
    if (handedOver) navigate('/tools/matter-intake', { replace: true })
  }, [handedOver, navigate])
  useEffect(() => {
    if (opened && session) lastShown = { draftId, profileId: session.profileId }
  }, [opened, session, draftId])

  const failure = stored.error ?? templatesQuery.error
  useEffect(() => {
    if (!failure) return
    toast.error(errorText(failure, 'Failed to load draft'))
    navigate('/tools/matter-intake')
  }, [failure, navigate])

  const pos = detail ? stepPosition(detail) : null
  const onReview = pos?.current === 'review'

  // The review step evaluates the draft and looks for duplicate matters as it stands.
  const { query: evaluationQuery, failure: evaluationFailure, evaluation } = useRiskAssessment(detail, onReview)
  const duplicatesQuery = useIntakeDuplicates(detail, onReview)
  useEffect(() => {
    if (evaluationQuery.error) toast.error(errorText(evaluationQuery.error, 'Evaluation failed'))
  }, [evaluationQuery.error, evaluationQuery.errorUpdatedAt])
  // A check that failed is no answer: the review step says so in the list's
  // place and finalising waits for a check that answers.
  const duplicatesFailure = duplicatesQuery.isError ? duplicatesQuery.error : null
  // A failed check keeps the duplicates last found, so it never lets finalising skip them.
  const lastDuplicates = useRef<DuplicateCandidate[]>([])
  if (duplicatesQuery.data) lastDuplicates.current = duplicatesQuery.data
  const duplicates = duplicatesQuery.data ?? lastDuplicates.current
  useEffect(() => {
    if (duplicatesQuery.data?.length === 0) setDupAck(false)
  }, [duplicatesQuery.data])
  const recheck = useCallback(() => {
    void evaluationQuery.refetch()
    void duplicatesQuery.refetch()
  }, [evaluationQuery, duplicatesQuery])
  const reevaluate = useCallback(() => void evaluationQuery.refetch(), [evaluationQuery])

  if (loading || !detail || !pos) return <PageSkeleton />

  async function go(delta: 1 | -1) {
    if (!detail || !pos) return
    const target = neighbourStep(pos, delta)
    if (!target || amountsUnread()) return
    await saveNow(moveToStep(detail, target, pos.current))
  }

  async function finalizeMatter() {
    if (!detail || amountsUnread()) return
    const refusal = finalizeRefusal(detail, evaluation, duplicates, dupAck, duplicatesFailure)
    if (refusal) {
      toast.error(refusal)
      return
    }
    setFinalizing(true)
    try {
      const saved = (await saveNow()) ?? detail
      const result = await intake.finalize(saved, dupAck)
      toast.success(blankAsNull(result.reference) ? `Matter created: ${result.reference}` : 'Matter created')
      navigate(`/matters/${result.matter_id}`)
    } catch (err) {
      toast.error(errorText(err, 'Finalize failed'))
    } finally {
      setFinalizing(false)
    }
  }

  return (
    <div className="mx-auto max-w-4xl space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <Link to="/tools/matter-intake" className="text-sm text-primary hover:underline">Back to intake hub</Link>
        <span role="status" data-testid="intake-save-status" className="text-sm text-muted-foreground">{saveStatusText[status]}</span>
      </div>
      <IntakeDisclaimer />
      <Card>
        <CardHeader className="space-y-3">
          <div className="flex flex-wrap items-center justify-between gap-2 text-sm text-muted-foreground">
            <span data-testid="intake-step-counter">Step {pos.counter} of {pos.steps.length}</span>
            <span>{pos.percent}% complete</span>
          </div>
          <div className="h-2 w-full overflow-hidden rounded bg-muted" role="progressbar" aria-label="Intake progress" aria-valuenow={pos.percent} aria-valuemin={0} aria-valuemax={100}>
            <div className="h-full bg-primary" style={{ width: `${pos.percent}%` }} />
          </div>
          <ol className="flex flex-wrap gap-1" aria-label="Intake steps">
            {pos.steps.map((s, i) => (
              <li key={s} data-testid="intake-step-chip" aria-current={i === pos.index ? 'step' : undefined}
                className={cn('rounded-full border px-2 py-0.5 text-xs', i === pos.index ? 'border-primary bg-primary text-primary-foreground' : i < pos.index ? 'text-muted-foreground' : '')}>
                {stepLabels[s]}
              </li>
            ))}
          </ol>
          <CardTitle className="flex flex-wrap items-center gap-2">
            {stepTitle(pos.current)}
            {pos.current === 'conflicts' && <Badge variant={conflictStatusVariant(detail.conflicts.status)} data-testid="intake-conflict-status">{conflictStatusLabel(detail.conflicts.status)}</Badge>}
          </CardTitle>
        </CardHeader>
        <CardContent className="space-y-4">
          <StepBody
            step={pos.current}
            detail={detail}
            edit={edit}
            templates={templates}
            profileId={session?.profileId ?? detail.profile_id}
            replace={(d) => { load(d); queryClient.setQueryData(intakeKeys.draft(draftId), d) }}
            saveWaitingEdit={saveWaitingEdit}
            evaluation={evaluation}
            evaluationFailure={evaluationFailure}
            reevaluating={evaluationQuery.isFetching}
            reevaluate={reevaluate}
            duplicates={duplicates}
            duplicatesFailure={duplicatesFailure}
            rechecking={duplicatesQuery.isFetching}
            dupAck={dupAck}
            setDupAck={setDupAck}
            recheck={recheck}
            amountValidity={amountValidity}
          />
          <div className="flex justify-between gap-2 border-t pt-4">
            <Button variant="outline" onClick={() => void go(-1)} disabled={pos.index <= 0}>Back</Button>
            {onReview
              ? <Button onClick={() => void finalizeMatter()} disabled={finalizing}>{finalizing ? 'Finalizing…' : 'Finalize matter'}</Button>
              : <Button onClick={() => void go(1)}>Continue</Button>}
          </div>
        </CardContent>
      </Card>
    </div>
  )
}

const noTemplates: IntakeTemplate[] = []

/** A draft is edited with at least one client form to type into. */
function withFirstClient(d: IntakeDetail): IntakeDetail {
  return d.clients.length === 0 ? { ...d, clients: [blankClient()] } : d
}

function blankClient(): IntakeClient {
  return {
    id: newClientId(), client_type: 'individual', display_name: '', email: null, phone: null, address: null,
    company_name: null, company_number: null, capacity: null, is_repeat_client: false,
  }
}

type Edit = (update: (d: IntakeDetail) => IntakeDetail) => void

interface StepProps {
  step: IntakeStep
  detail: IntakeDetail
  edit: Edit
  templates: IntakeTemplate[]
  profileId: string
  replace: (d: IntakeDetail) => void
  saveWaitingEdit: () => Promise<boolean>
  evaluation: IntakeEvaluation | null
  evaluationFailure: unknown
  reevaluating: boolean
  reevaluate: () => void
  duplicates: DuplicateCandidate[]
  /** Why the duplicate check of the draft as it stands failed; null when it answered or is asking. */
  duplicatesFailure: unknown
  rechecking: boolean
  dupAck: boolean
  setDupAck: (v: boolean) => void
  recheck: () => void
  /** Each money field reports whether its text reads as an amount. */
  amountValidity: (fieldId: string, valid: boolean) => void
}

// The date fields are the key dates, which finalising takes only as "%Y-%m-%d".
function TextField({ id, label, value, onChange, placeholder, type = 'text' }: { id: string; label: string; value: string | null | undefined; onChange: (v: string) => void; placeholder?: string; type?: string }) {
  return <Field id={id} label={label}>{type === 'date' ? <DateInput id={id} paddedOnly value={value ?? ''} onChange={(e) => onChange(e.target.value)} /> : <Input id={id} type={type} value={value ?? ''} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />}</Field>
}

function Check({ id, label, checked, onChange }: { id: string; label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <label htmlFor={id} className="flex items-center gap-2 text-sm">
      <input id={id} type="checkbox" className="size-4" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  )
}

/** Folios typed as text: the text stays as typed, the list is what is stored. */
function FolioField({ value, onChange }: { value: string[]; onChange: (v: string[]) => void }) {
  const [text, setText] = useState(value.join(', '))
  useEffect(() => {
    setText((t) => (parseFolios(t).join('|') === value.join('|') ? t : value.join(', ')))
  }, [value])
  return <Field id="intake-folios" label="Folios (comma-separated)"><Input id="intake-folios" value={text} onChange={(e) => { setText(e.target.value); onChange(parseFolios(e.target.value)) }} /></Field>
}

function StepBody(p: StepProps) {
  const { detail: d, edit } = p
  switch (p.step) {
    case 'clients': return <ClientsStep {...p} />
    case 'matter_scope':
      return (
        <div className="space-y-4">
          <div role="group" aria-label="Intake mode" className="flex gap-2">
            {(['quick', 'full'] as const).map((m) => (
              <Button key={m} variant={d.meta.mode === m ? 'default' : 'outline'} aria-pressed={d.meta.mode === m}
                onClick={() => edit((x) => ({ ...x, meta: { ...x.meta, mode: m } }))}>{m === 'quick' ? 'Quick mode' : 'Full mode'}</Button>
            ))}
          </div>
          <Field id="intake-template" label="Template">
            <Select id="intake-template" value={d.meta.template_id} onChange={(e) => {
              const t = p.templates.find((x) => x.id === e.target.value)
              if (t) edit((x) => applyTemplate(x, t))
            }}>
              {!p.templates.some((t) => t.id === d.meta.template_id) && <option value={d.meta.template_id}>{d.matter_scope.category_label || d.meta.template_id}</option>}
              {p.templates.map((t) => <option key={t.id} value={t.id}>{t.label}</option>)}
            </Select>
          </Field>
          <Field id="intake-description" label="Matter description">
            <Textarea id="intake-description" placeholder="Brief description of the matter" value={d.matter_scope.description}
              onChange={(e) => { const v = e.target.value; edit((x) => ({ ...x, matter_scope: { ...x.matter_scope, description: v } })) }} />
          </Field>
        </div>
      )
    case 'property': {
      // A draft started from a conveyancing template has no property block until
      // the first property field is typed; without one it could never carry the
      // address that finalising requires.
      const property = d.property ?? emptyProperty(d.meta.template_id === 'commercial_property')
      const setP = (patch: Partial<IntakeProperty>) =>
        edit((x) => ({ ...x, property: { ...(x.property ?? emptyProperty(x.meta.template_id === 'commercial_property')), ...patch } }))
      return (
        <div className="grid gap-4 sm:grid-cols-2">
          <TextField id="intake-property-address" label="Property address" value={property.address} onChange={(v) => setP({ address: v })} />
          <TextField id="intake-county" label="County" value={property.county} onChange={(v) => setP({ county: optionalText(v) })} />
          <MoneyField id="intake-price" label="Purchase price (€)" value={property.purchase_price_eur} onChange={(v) => setP({ purchase_price_eur: v })} onValidity={(ok) => p.amountValidity('intake-price', ok)} />
          <FolioField value={property.folios} onChange={(v) => setP({ folios: v })} />
        </div>
      )
    }
    case 'opposing_parties': {
      const first = d.opposing_parties[0] ?? { name: '', role: 'Vendor', solicitor_firm: null, contact_email: null, contact_phone: null }
      const setParty = (patch: Partial<typeof first>) => edit((x) => {
        const cur = x.opposing_parties[0] ?? first
        return { ...x, opposing_parties: [{ ...cur, ...patch }, ...x.opposing_parties.slice(1)] }
      })
      return (
        <div className="grid gap-4 sm:grid-cols-2">
          <TextField id="intake-party-name" label="Party name" value={first.name} onChange={(v) => setParty({ name: v })} />
          <TextField id="intake-party-firm" label="Solicitor firm" value={first.solicitor_firm} onChange={(v) => setParty({ solicitor_firm: optionalText(v) })} />
        </div>
      )
    }
    case 'funding': {
      const setF = (patch: Partial<IntakeDetail['funding']>) => edit((x) => ({ ...x, funding: { ...x.funding, ...patch } }))
      return (
        <div className="space-y-4">
          <Check id="intake-mortgage" label="Mortgage involved" checked={d.funding.has_mortgage} onChange={(v) => setF({ has_mortgage: v })} />
          {d.funding.has_mortgage && <TextField id="intake-lender" label="Lender" value={d.funding.lender} onChange={(v) => setF({ lender: optionalText(v) })} />}
          <Field id="intake-sof" label="Source of funds summary">
            <Textarea id="intake-sof" value={d.funding.source_of_funds ?? ''} onChange={(e) => { const v = optionalText(e.target.value); setF({ source_of_funds: v }) }} />
          </Field>
          <Check id="intake-third-party" label="Third-party payer" checked={d.funding.third_party_payer} onChange={(v) => setF({ third_party_payer: v })} />
        </div>
      )
    }
    case 'conflicts': {
      const setC = (patch: Partial<IntakeDetail['conflicts']>) => edit((x) => ({ ...x, conflicts: { ...x.conflicts, ...patch } }))
      return (
        <div className="space-y-4">
          <Check id="intake-c-existing" label="Existing client relationship" checked={d.conflicts.existing_client} onChange={(v) => setC({ existing_client: v })} />
          <Check id="intake-c-both" label="Acting for both sides" checked={d.conflicts.acting_both_sides} onChange={(v) => setC({ acting_both_sides: v })} />
          <Check id="intake-c-prior" label="Prior matter with opposing party" checked={d.conflicts.prior_matter_opposing} onChange={(v) => setC({ prior_matter_opposing: v })} />
          <Check id="intake-c-personal" label="Personal / firm connection" checked={d.conflicts.personal_connection} onChange={(v) => setC({ personal_connection: v })} />
          <Field id="intake-c-notes" label="Conflict notes">
            <Textarea id="intake-c-notes" value={d.conflicts.notes ?? ''} onChange={(e) => { const v = optionalText(e.target.value); setC({ notes: v }) }} />
          </Field>
        </div>
      )
    }
    case 'aml': {
      const setA = (patch: Partial<IntakeDetail['aml']>) => edit((x) => ({ ...x, aml: { ...x.aml, ...patch } }))
      const setItem = (i: number, patch: Partial<IntakeDetail['aml']['items'][number]>) =>
        edit((x) => ({ ...x, aml: { ...x.aml, items: x.aml.items.map((it, j) => (j === i ? { ...it, ...patch } : it)) } }))
      return (
        <div className="space-y-4">
          {/* Rows and fields by place: a stored checklist may name one key twice. */}
          {d.aml.items.map((it, i) => (
            <fieldset key={`${i}-${it.key}`} className="grid gap-2 rounded-md border p-3 sm:grid-cols-[1fr_12rem_1fr] sm:items-end" data-testid="intake-aml-item">
              <legend className="px-1 text-sm font-medium">{it.label}</legend>
              <Field id={`intake-aml-${i}`} label="Status">
                <Select id={`intake-aml-${i}`} aria-label={`${it.label} status`} value={it.status} onChange={(e) => setItem(i, { status: e.target.value as AmlItemStatus })}>
                  {amlStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                </Select>
              </Field>
              <Field id={`intake-aml-notes-${i}`} label="Notes">
                <Textarea id={`intake-aml-notes-${i}`} rows={2} placeholder="Notes" value={it.notes ?? ''} onChange={(e) => { const v = optionalText(e.target.value); setItem(i, { notes: v }) }} />
              </Field>
            </fieldset>
          ))}
          <Check id="intake-pep" label="PEP screening completed" checked={d.aml.pep_screening} onChange={(v) => setA({ pep_screening: v })} />
          <Check id="intake-sanctions" label="Sanctions screening completed" checked={d.aml.sanctions_screening} onChange={(v) => setA({ sanctions_screening: v })} />
          <TextField id="intake-cdd" label="CDD pathway" placeholder="Standard / simplified / enhanced CDD" value={d.aml.cdd_pathway} onChange={(v) => setA({ cdd_pathway: optionalText(v) })} />
        </div>
      )
    }
    case 'fees': {
      const setF = (patch: Partial<IntakeDetail['fees']>) => edit((x) => ({ ...x, fees: { ...x.fees, ...patch } }))
      return (
        <div className="space-y-4">
          <MoneyField id="intake-fee" label="Fee estimate (€)" value={d.fees.fee_estimate_eur} onChange={(v) => setF({ fee_estimate_eur: v })} onValidity={(ok) => p.amountValidity('intake-fee', ok)} />
          <Field id="intake-terms" label="Payment terms">
            <Textarea id="intake-terms" value={d.fees.payment_terms ?? ''} onChange={(e) => { const v = optionalText(e.target.value); setF({ payment_terms: v }) }} />
          </Field>
          <Check id="intake-tob" label="Terms of business will be issued" checked={d.fees.terms_of_business_issued} onChange={(v) => setF({ terms_of_business_issued: v })} />
        </div>
      )
    }
    case 'dates': return <DatesStep {...p} />
    case 'notes':
      return (
        <Field id="intake-notes" label="Additional notes">
          <Textarea id="intake-notes" placeholder="Special instructions, internal notes" value={d.notes} onChange={(e) => { const v = e.target.value; edit((x) => ({ ...x, notes: v })) }} />
        </Field>
      )
    case 'review': return <ReviewStep {...p} />
    default: return null
  }
}

type DateKey = keyof IntakeDetail['dates']

/**
 * The two dates the wizard asks for, then any other key date the draft holds
 * (an imported or older draft may hold one): finalising checks every key date,
 * so each it could refuse is here to be mended, through the same field. One
 * held when the step opened stays while the step is shown, even once cleared.
 */
function DatesStep({ detail: d, edit }: StepProps) {
  const [heldOnOpening] = useState(() => new Set(conveyancingDateFields.filter((f) => d.dates[f.key]).map((f) => f.key)))
  const fields: { key: DateKey; label: string; id: string }[] = [
    { key: 'instruction_date', label: 'Instruction date', id: 'intake-instruction-date' },
    { key: 'completion', label: 'Target completion', id: 'intake-completion-date' },
    ...conveyancingDateFields.filter((f) => heldOnOpening.has(f.key) || d.dates[f.key])
      .map((f) => ({ key: f.key, label: f.label, id: `intake-${f.key.replaceAll('_', '-')}-date` })),
  ]
  // A cleared date leaves the document altogether: a missing key reads as no
  // date, and the draft then holds only the dates the user gave.
  const setD = (key: DateKey, v: string) => edit((x) => {
    const { [key]: _cleared, ...others } = x.dates
    return { ...x, dates: (v === '' ? others : { ...others, [key]: v }) as IntakeDetail['dates'] }
  })
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      {fields.map((f) => <TextField key={f.key} id={f.id} type="date" label={f.label} value={d.dates[f.key]} onChange={(v) => setD(f.key, v)} />)}
    </div>
  )
}

function ClientsStep({ detail: d, edit, profileId, replace, saveWaitingEdit }: StepProps) {
  const [query, setQuery] = useState('')
  // The text last searched for; the results stay until the next search or a quick-fill.
  const [searched, setSearched] = useState('')
  const found = useQuery({ queryKey: intakeKeys.clientSearch(profileId, searched), queryFn: () => intake.searchClients(profileId, searched), enabled: searched !== '', retry: false })
  const results = searched ? found.data ?? [] : []
  useEffect(() => {
    if (found.error) reasonToast('Client search failed', found.error)
  }, [found.error, found.errorUpdatedAt])
  const client = d.clients[0] ?? blankClient()
  const setClient = (patch: Partial<IntakeClient>) => edit((x) => {
    const cur = x.clients[0] ?? client
    return { ...x, clients: [{ ...cur, ...patch }, ...x.clients.slice(1)] }
  })

  function search() {
    if (!query.trim()) return
    if (query === searched) void found.refetch()
    else setSearched(query)
  }

  async function quickFill(c: IntakeRememberedClient) {
    if (!d.draft_id) return
    try {
      if (!(await saveWaitingEdit())) return
      replace(await intake.applyClientSnapshot(d.draft_id, c.id))
      setSearched('')
    } catch (err) {
      reasonToast('Quick-fill failed', err)
    }
  }

  return (
    <div className="space-y-4">
      <div className="flex items-end gap-2">
        <div className="flex-1"><TextField id="intake-client-search" label="Search repeat clients" value={query} onChange={setQuery} /></div>
        <Button variant="outline" onClick={search}>Search</Button>
      </div>
      {results.length > 0 && (
        <ul className="divide-y rounded-md border text-sm">
          {results.map((c) => (
            <li key={c.id}><button type="button" className="w-full p-2 text-left hover:bg-muted" onClick={() => void quickFill(c)}>{c.display_name}{c.email ? ` · ${c.email}` : ''}</button></li>
          ))}
        </ul>
      )}
      <div className="grid gap-4 sm:grid-cols-2">
        <Field id="intake-client-type" label="Client type">
          <Select id="intake-client-type" value={client.client_type} onChange={(e) => setClient({ client_type: e.target.value as IntakeClient['client_type'] })}>
            <option value="individual">Individual</option>
            <option value="company">Company</option>
            <option value="joint">Joint clients</option>
          </Select>
        </Field>
        <TextField id="intake-client-name" label="Display name" value={client.display_name} onChange={(v) => setClient({ display_name: v })} />
        <TextField id="intake-client-email" label="Email" type="email" value={client.email} onChange={(v) => setClient({ email: optionalText(v) })} />
        <TextField id="intake-client-phone" label="Phone" value={client.phone} onChange={(v) => setClient({ phone: optionalText(v) })} />
        {client.client_type === 'company' && (
          <>
            <TextField id="intake-company-name" label="Company name" value={client.company_name} onChange={(v) => setClient({ company_name: optionalText(v) })} />
            <TextField id="intake-cro" label="CRO number" value={client.company_number} onChange={(v) => setClient({ company_number: optionalText(v) })} />
          </>
        )}
      </div>
      <Check id="intake-vulnerable" label="Vulnerable client / accessibility needs" checked={d.meta.vulnerable_client}
        onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, vulnerable_client: v } }))} />
      {d.meta.vulnerable_client && (
        <TextField id="intake-accessibility" label="Accessibility or capacity notes" value={d.meta.accessibility_needs}
          onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, accessibility_needs: optionalText(v) } }))} />
      )}
    </div>
  )
}

export function ReviewStep({ detail: d, edit, evaluation, evaluationFailure, reevaluating, reevaluate, duplicates, duplicatesFailure, rechecking, dupAck, setDupAck, recheck }: Pick<StepProps, 'detail' | 'edit' | 'evaluation' | 'evaluationFailure' | 'reevaluating' | 'reevaluate' | 'duplicates' | 'duplicatesFailure' | 'rechecking' | 'dupAck' | 'setDupAck' | 'recheck'>) {
  return (
    <div className="space-y-4">
      <RiskAssessment evaluation={evaluation} failure={evaluationFailure} retrying={reevaluating} retry={reevaluate} />
      <section className="space-y-1 text-sm" aria-labelledby="intake-summary">
        <h3 id="intake-summary" className="font-semibold">Summary</h3>
        <p><span className="text-muted-foreground">Client:</span> {shownOrDash(d.clients[0]?.display_name)}</p>
        <p><span className="text-muted-foreground">Matter:</span> {shownOrDash(d.matter_scope.description)}</p>
        <p><span className="text-muted-foreground">Template:</span> {d.matter_scope.category_label}</p>
        {d.property && <p><span className="text-muted-foreground">Property:</span> {shownOrDash(d.property.address)}</p>}
      </section>
      {duplicatesFailure != null ? (
        <ReadFailedLine what="Possible duplicate matters" error={duplicatesFailure} retrying={rechecking} onRetry={recheck} testId="intake-duplicates-unread"
          className="rounded-md border border-dashed p-3 text-destructive" />
      ) : duplicates.length > 0 && (
        <section data-testid="intake-duplicates" className="space-y-2 rounded-md border border-amber-300 p-3 text-sm" aria-labelledby="intake-dups">
          <h3 id="intake-dups" className="font-semibold">Possible duplicate matters</h3>
          <ul className="list-disc pl-5">
            {duplicates.map((m) => <li key={m.matter_id}>{m.title} ({m.match_reason}) — score {m.similarity_score}</li>)}
          </ul>
          <Button size="sm" variant="outline" onClick={recheck}>Re-check duplicates</Button>
        </section>
      )}
      {evaluation && evaluation.conflict_blockers.length > 0 && (
        <section className="space-y-2 rounded-md border border-destructive p-3" aria-labelledby="intake-override">
          <h3 id="intake-override" className="text-sm font-semibold">Conflict override required</h3>
          <TextField id="intake-override-note" label="Partner / supervisor override reason" value={d.meta.conflict_override_note}
            onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, conflict_override_note: optionalText(v) } }))} />
          <Check id="intake-override-confirmed" label="Partner / supervisor override confirmed" checked={d.meta.conflict_override_confirmed}
            onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, conflict_override_confirmed: v } }))} />
        </section>
      )}
      <Check id="intake-reviewed" label="I confirm this intake has been reviewed before finalizing" checked={d.meta.finalize_acknowledged}
        onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, finalize_acknowledged: v } }))} />
      {duplicatesFailure == null && duplicates.length > 0 && (
        <Check id="intake-dup-ack" label="I have reviewed possible duplicate matters and wish to proceed" checked={dupAck} onChange={setDupAck} />
      )}
    </div>
  )
}
