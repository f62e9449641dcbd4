// The instruction wizard: eight steps over the draft, each move recorded in
// the draft's wizard state and stored by the autosave with the rest.
import { useRef, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../common'
import { Button } from '../ui/button'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Select, Textarea } from '../ui/input'
import { DateInput } from '../ui/dateInput'
import { Switch } from '../ui/switch'
import type { ExecutorEntry, GuardianEntry, SpecificGift, TaxGroup, TestatorInfo, WillDraftDetail } from './records'
import {
  continueProblem, funeralChoices, maritalOptions, maritalWords, modeLabel, modeOptions, moveWizard,
  executorNamesLine, optionalText, residueEntries, stepIndex, taxGroupOptions, wizardSaveWord, wizardSteps,
} from './model'
import { newId } from '../../lib/ids'
import { ClauseList } from './ClauseList'
import { ListField, RemoveButton } from './parts'
import WarningsCard from './WarningsCard'
import { useDraftTool, useWd } from './DraftContext'

type Edit = (change: (d: WillDraftDetail) => WillDraftDetail) => void

export default function WizardTab() {
  const { matterId, detail, updateDetail, saveStatus } = useWd()
  const tool = useDraftTool()
  const saveWord = useRef<string | null>(null)
  saveWord.current = wizardSaveWord(saveStatus, saveWord.current)
  if (!detail) return null
  const step = detail.wizard_state.current_step
  const index = stepIndex(step)
  const percent = Math.round(((index + 1) / wizardSteps.length) * 100)
  const last = index === wizardSteps.length - 1

  const go = (to: number) => updateDetail((d) => ({ ...d, wizard_state: moveWizard(d.wizard_state, wizardSteps[to].id) }))
  function next() {
    if (!detail) return
    const problem = continueProblem(detail, step)
    if (problem) {
      toast.error(problem)
      return
    }
    // The review step is not left, so nothing is marked: the autosave has
    // already stored the draft, and the button only says so.
    if (last) {
      toast.success('Draft saved — proceed to Preview or Generate')
      return
    }
    go(index + 1)
  }

  return (
    <div className="space-y-4" data-testid="wd-wizard">
      <LegalDisclaimer text={tool.disclaimer} />
      {saveWord.current && <p className="text-right text-xs text-muted-foreground" role="status" data-testid="wd-wizard-status">{saveWord.current}</p>}
      <div className="space-y-2">
        <div className="flex items-center justify-between text-sm">
          <span className="font-medium">Step {index + 1} of {wizardSteps.length}</span>
          <span className="text-muted-foreground">{percent}% complete</span>
        </div>
        <div role="progressbar" aria-label="Wizard step" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent} className="h-2 w-full rounded-full bg-muted">
          <div className="h-2 rounded-full bg-primary" style={{ width: `${percent}%` }} />
        </div>
        <ol className="flex flex-wrap gap-2 text-xs" aria-label="Wizard steps">
          {wizardSteps.map((s, i) => (
            <li key={s.id} aria-current={i === index ? 'step' : undefined}
              className={`rounded-full border px-2.5 py-0.5 ${i === index ? 'border-primary bg-primary text-primary-foreground' : i < index ? 'text-muted-foreground' : ''}`}>
              {s.label}
            </li>
          ))}
        </ol>
      </div>
      <Step d={detail} edit={updateDetail} matterId={matterId} />
      <div className="flex justify-between gap-2">
        <Button variant="outline" disabled={index === 0} onClick={() => go(index - 1)}>Back</Button>
        <Button onClick={next}>{last ? 'Save draft' : 'Continue'}</Button>
      </div>
    </div>
  )
}

function Section({ title, text, children }: { title: string; text: string; children: ReactNode }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-base">{title}</CardTitle>
        <p className="text-sm text-muted-foreground">{text}</p>
      </CardHeader>
      <CardContent className="space-y-4">{children}</CardContent>
    </Card>
  )
}

function Text({ id, label, value, onChange, placeholder, area }: { id: string; label: string; value: string; onChange: (v: string) => void; placeholder?: string; area?: boolean }) {
  return (
    <Field id={id} label={label}>
      {area
        ? <Textarea id={id} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
        : <Input id={id} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />}
    </Field>
  )
}

function Toggle({ checked, onChange, label }: { checked: boolean; onChange: (v: boolean) => void; label: string }) {
  return (
    <label className="flex items-center gap-2 text-sm">
      <Switch checked={checked} onCheckedChange={onChange} label={label} />
      {label}
    </label>
  )
}

function Step({ d, edit, matterId }: { d: WillDraftDetail; edit: Edit; matterId: string }) {
  switch (d.wizard_state.current_step) {
    case 'testator': return <TestatorStep d={d} edit={edit} />
    case 'executors': return <ExecutorsStep d={d} edit={edit} />
    case 'guardians': return <GuardiansStep d={d} edit={edit} />
    case 'specific_gifts': return <GiftsStep d={d} edit={edit} />
    case 'residuary': return <ResiduaryStep d={d} edit={edit} />
    case 'funeral': return <FuneralStep d={d} edit={edit} />
    case 'additional': return <AdditionalStep d={d} edit={edit} />
    case 'review': return <ReviewStep d={d} matterId={matterId} />
  }
}

function TestatorStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const t = d.testator
  const setT = (change: Partial<TestatorInfo>) => edit((x) => ({ ...x, testator: { ...x.testator, ...change } }))
  const mirror = d.mirror_testator
  const setMirror = (change: Partial<TestatorInfo>) =>
    edit((x) => ({ ...x, mirror_testator: { ...(x.mirror_testator ?? { full_name: '', address: '', is_married: true }), ...change } }))
  return (
    <Section title="Testator details" text="Enter the primary testator's identity and marital status.">
      <Field id="wd-mode" label="Draft mode">
        <Select id="wd-mode" value={d.meta.mode} onChange={(e) => edit((x) => ({ ...x, meta: { ...x.meta, mode: e.target.value as WillDraftDetail['meta']['mode'] } }))}>
          {modeOptions.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
        </Select>
      </Field>
      <div className="grid gap-4 md:grid-cols-2">
        <Text id="wd-testator-name" label="Full name" value={t.full_name} placeholder="e.g. Seán Ó Briain" onChange={(v) => setT({ full_name: v })} />
        <Text id="wd-testator-occupation" label="Occupation" value={t.occupation ?? ''} onChange={(v) => setT({ occupation: optionalText(v) })} />
      </div>
      <Text id="wd-testator-address" label="Address" value={t.address} placeholder="Full residential address" onChange={(v) => setT({ address: v })} area />
      <div className="grid gap-4 md:grid-cols-2">
        <Field id="wd-testator-dob" label="Date of birth">
          <DateInput id="wd-testator-dob" value={t.date_of_birth ?? ''} onChange={(e) => setT({ date_of_birth: optionalText(e.target.value) })} />
        </Field>
        <Field id="wd-marital" label="Marital status">
          <Select id="wd-marital" value={d.marital_status} onChange={(e) => edit((x) => ({ ...x, marital_status: e.target.value as WillDraftDetail['marital_status'] }))}>
            {maritalOptions.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
          </Select>
        </Field>
      </div>
      <Toggle checked={t.is_married} onChange={(v) => setT({ is_married: v })} label="Married / civil partnership" />
      {t.is_married && <Text id="wd-spouse" label="Spouse / partner name" value={t.spouse_name ?? ''} onChange={(v) => setT({ spouse_name: optionalText(v) })} />}
      {d.meta.mode === 'mirror' && (
        <div className="space-y-4 rounded-md border p-4">
          <p className="text-sm font-medium">Mirror testator (spouse)</p>
          <Text id="wd-mirror-name" label="Full name" value={mirror?.full_name ?? ''} onChange={(v) => setMirror({ full_name: v })} />
          <Text id="wd-mirror-address" label="Address" value={mirror?.address ?? ''} onChange={(v) => setMirror({ address: v })} />
        </div>
      )}
    </Section>
  )
}

const executorGuidance = [
  'Executors must be aged 18 or over and of sound mind at the date of death.',
  'You may appoint up to four executors, but one or two is common practice.',
  'At least one executor is required; a residuary clause should name who receives the remainder of the estate.',
  'A professional executor (solicitor/accountant) may charge for their services — disclose this to the testator.',
  'Substitute executors are strongly recommended if a primary executor predeceases or renounces.',
  'Executors and trustees may be the same persons; consider whether a trust period requires separate trustees.',
  'Married couples often appoint each other, with children as substitutes.',
  'An executor who is also a beneficiary may act, but consider impartiality for disputed estates.',
  'Renunciation: an appointed executor may decline probate by filing a deed of renunciation.',
  'Irish law: grant of probate issues to the executor(s) named in the will (or with a codicil).',
]

function ExecutorsStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const add = (primary: boolean) => edit((x) => ({
    ...x,
    executors: [...x.executors, { id: newId(), full_name: '', address: '', relationship: null, is_primary: primary, is_substitute: !primary, is_professional: false }],
  }))
  const set = (at: number, change: Partial<ExecutorEntry>) => edit((x) => ({ ...x, executors: x.executors.map((e, j) => (j === at ? { ...e, ...change } : e)) }))
  return (
    <div className="grid gap-4 lg:grid-cols-3">
      <div className="lg:col-span-2">
        <Section title="Executors & trustees" text="Appoint at least one primary executor. Substitute executors are recommended.">
          <div className="flex gap-2">
            <Button variant="outline" onClick={() => add(true)}>Primary</Button>
            <Button variant="outline" onClick={() => add(false)}>Substitute</Button>
          </div>
          {d.executors.length === 0 && <p className="text-sm text-muted-foreground">No executors added yet.</p>}
          {d.executors.map((e, i) => (
            <div key={i} className="space-y-3 rounded-md border p-4" data-testid="wd-executor">
              <div className="flex items-center justify-between">
                <p className="text-sm font-medium">{e.is_primary ? 'Primary executor' : 'Substitute executor'}{e.is_professional ? ' (professional)' : ''}</p>
                <RemoveButton label={`Remove executor ${i + 1}`} onClick={() => edit((x) => ({ ...x, executors: x.executors.filter((_, j) => j !== i) }))} />
              </div>
              <div className="grid gap-3 md:grid-cols-2">
                <Text id={`wd-executor-${i}-name`} label="Full name" value={e.full_name} onChange={(v) => set(i, { full_name: v })} />
                <Text id={`wd-executor-${i}-relationship`} label="Relationship" value={e.relationship ?? ''} onChange={(v) => set(i, { relationship: optionalText(v) })} />
              </div>
              <Text id={`wd-executor-${i}-address`} label="Address" value={e.address} onChange={(v) => set(i, { address: v })} />
              <Toggle checked={e.is_professional} onChange={(v) => set(i, { is_professional: v })} label="Professional executor / solicitor" />
            </div>
          ))}
        </Section>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Irish law — executor appointment</CardTitle></CardHeader>
        <CardContent className="space-y-2 text-sm">
          <ul className="list-disc space-y-1 pl-4">{executorGuidance.map((g) => <li key={g}>{g}</li>)}</ul>
          <p className="text-xs text-muted-foreground">Guidance only — not legal advice. Confirm appointments against current probate practice and the testator's circumstances.</p>
        </CardContent>
      </Card>
    </div>
  )
}

function GuardiansStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const set = (at: number, change: Partial<GuardianEntry>) => edit((x) => ({ ...x, guardians: x.guardians.map((g, j) => (j === at ? { ...g, ...change } : g)) }))
  return (
    <Section title="Guardians for minor children" text="Optional — appoint testamentary guardians under section 7 of the Guardianship of Infants Act 1964.">
      <Button variant="outline" onClick={() => edit((x) => ({ ...x, guardians: [...x.guardians, { id: newId(), full_name: '', address: '', relationship: null, for_minor_names: [] }] }))}>Add guardian</Button>
      {d.guardians.length === 0 && <p className="text-sm text-muted-foreground">No guardians appointed. Skip this step if not applicable.</p>}
      {d.guardians.map((g, i) => (
        <div key={i} className="space-y-3 rounded-md border p-4">
          <div className="flex items-center justify-between">
            <p className="text-sm font-medium">Guardian</p>
            <RemoveButton label={`Remove guardian ${i + 1}`} onClick={() => edit((x) => ({ ...x, guardians: x.guardians.filter((_, j) => j !== i) }))} />
          </div>
          <div className="grid gap-3 md:grid-cols-2">
            <Text id={`wd-guardian-${i}-name`} label="Full name" value={g.full_name} onChange={(v) => set(i, { full_name: v })} />
            <Text id={`wd-guardian-${i}-relationship`} label="Relationship" value={g.relationship ?? ''} onChange={(v) => set(i, { relationship: optionalText(v) })} />
          </div>
          <Text id={`wd-guardian-${i}-address`} label="Address" value={g.address} onChange={(v) => set(i, { address: v })} />
          <ListField id={`wd-guardian-${i}-minors`} label="Minor children (comma-separated)" placeholder="e.g. Aoife, Cian" value={g.for_minor_names} onChange={(v) => set(i, { for_minor_names: v })} />
        </div>
      ))}
    </Section>
  )
}

function GiftsStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const set = (at: number, change: Partial<SpecificGift>) => edit((x) => ({ ...x, specific_gifts: x.specific_gifts.map((g, j) => (j === at ? { ...g, ...change } : g)) }))
  return (
    <Section title="Specific gifts & legacies" text="Bequests of particular assets, cash sums or personal items.">
      <Button variant="outline" onClick={() => edit((x) => ({ ...x, specific_gifts: [...x.specific_gifts, { id: newId(), description: '', beneficiary_name: '', fails_if_predeceases: true }] }))}>Add gift</Button>
      {d.specific_gifts.length === 0 && <p className="text-sm text-muted-foreground">No specific gifts. The residuary clause will govern the entire estate.</p>}
      {d.specific_gifts.map((g, i) => (
        <div key={i} className="space-y-3 rounded-md border p-4">
          <div className="flex items-center justify-between">
            <p className="text-sm font-medium">Specific gift</p>
            <RemoveButton label={`Remove gift ${i + 1}`} onClick={() => edit((x) => ({ ...x, specific_gifts: x.specific_gifts.filter((_, j) => j !== i) }))} />
          </div>
          <Text id={`wd-gift-${i}-description`} label="Description" value={g.description} placeholder="e.g. My gold watch, my shares in ABC Ltd" area onChange={(v) => set(i, { description: v })} />
          <div className="grid gap-3 md:grid-cols-2">
            <Text id={`wd-gift-${i}-beneficiary`} label="Beneficiary" value={g.beneficiary_name} onChange={(v) => set(i, { beneficiary_name: v })} />
            <Text id={`wd-gift-${i}-address`} label="Beneficiary address" value={g.beneficiary_address ?? ''} onChange={(v) => set(i, { beneficiary_address: optionalText(v) })} />
          </div>
          <Toggle checked={g.fails_if_predeceases} onChange={(v) => set(i, { fails_if_predeceases: v })} label="Gift fails if beneficiary predeceases testator" />
        </div>
      ))}
    </Section>
  )
}

function ResiduaryStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const r = d.residuary
  const setAt = (list: 'primary_beneficiaries' | 'shares', i: number, v: string) => edit((x) => {
    const next = [...x.residuary[list]]
    while (next.length <= i) next.push('')
    next[i] = v
    return { ...x, residuary: { ...x.residuary, [list]: next } }
  })
  // The tax group list runs beside the names; a draft stored before it was asked has none.
  const setGroup = (i: number, v: TaxGroup | null) => edit((x) => {
    const next = [...(x.residuary.tax_groups ?? [])]
    while (next.length <= i) next.push(null)
    next[i] = v
    return { ...x, residuary: { ...x.residuary, tax_groups: next } }
  })
  // The new row's share goes at the new name's place: a stored draft may give
  // fewer shares than names (none, for equal shares), and a share appended
  // after those would pair with an earlier name and leave the new one a
  // share it was never given.
  const add = () => edit((x) => {
    const at = x.residuary.primary_beneficiaries.length
    const shares = [...x.residuary.shares]
    while (shares.length < at) shares.push('')
    shares.splice(at, 0, '')
    const groups = x.residuary.tax_groups ?? []
    return {
      ...x,
      residuary: {
        ...x.residuary,
        primary_beneficiaries: [...x.residuary.primary_beneficiaries, ''],
        shares,
        ...(groups.length > at ? { tax_groups: [...groups.slice(0, at), null, ...groups.slice(at)] } : {}),
      },
    }
  })
  const remove = (i: number) => edit((x) => ({
    ...x,
    residuary: {
      ...x.residuary,
      primary_beneficiaries: x.residuary.primary_beneficiaries.filter((_, j) => j !== i),
      shares: x.residuary.shares.filter((_, j) => j !== i),
      tax_groups: (x.residuary.tax_groups ?? []).filter((_, j) => j !== i),
    },
  }))
  return (
    <Section title="Residuary estate" text="Who inherits the remainder of the estate after specific gifts and expenses.">
      <div className="flex items-center justify-between">
        <p className="text-sm font-medium">Primary beneficiaries</p>
        <Button variant="outline" onClick={add}>Add beneficiary</Button>
      </div>
      {r.primary_beneficiaries.length === 0 && <p className="text-sm text-muted-foreground">Add at least one residuary beneficiary.</p>}
      {r.primary_beneficiaries.map((name, i) => (
        <div key={i} className="flex flex-wrap items-end gap-2" data-testid="wd-residue-row">
          <Field id={`wd-residue-${i}-name`} label={`Beneficiary ${i + 1}`} className="min-w-48 flex-1">
            <Input id={`wd-residue-${i}-name`} value={name} placeholder="Beneficiary name" onChange={(e) => setAt('primary_beneficiaries', i, e.target.value)} />
          </Field>
          <Field id={`wd-residue-${i}-share`} label="Share" className="w-32">
            <Input id={`wd-residue-${i}-share`} value={r.shares[i] ?? ''} placeholder="Share" onChange={(e) => setAt('shares', i, e.target.value)} />
          </Field>
          <Field id={`wd-residue-${i}-group`} label="Relationship for CAT" className="w-full sm:w-72">
            <Select id={`wd-residue-${i}-group`} value={r.tax_groups?.[i] ?? ''} onChange={(e) => setGroup(i, (e.target.value || null) as TaxGroup | null)}>
              <option value="">Not stated</option>
              {taxGroupOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
            </Select>
          </Field>
          <RemoveButton label={`Remove beneficiary ${i + 1}`} onClick={() => remove(i)} />
        </div>
      ))}
      <Toggle checked={r.per_stirpes} onChange={(v) => edit((x) => ({ ...x, residuary: { ...x.residuary, per_stirpes: v } }))} label="Distribute per stirpes if beneficiary predeceases" />
      <Text id="wd-substitute" label="Substitute clause" value={r.substitute_clause ?? ''} placeholder="If no beneficiary survives, estate passes to..." area
        onChange={(v) => edit((x) => ({ ...x, residuary: { ...x.residuary, substitute_clause: optionalText(v) } }))} />
    </Section>
  )
}

function FuneralStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  const f = d.funeral_wishes
  const set = (change: Partial<WillDraftDetail['funeral_wishes']>) => edit((x) => ({ ...x, funeral_wishes: { ...x.funeral_wishes, ...change } }))
  const known = funeralChoices.some((c) => c.id === f.burial_or_cremation)
  return (
    <Section title="Funeral wishes" text="Non-binding expressions of wish — not legally enforceable but helpful for executors.">
      <Field id="wd-burial" label="Burial or cremation">
        <Select id="wd-burial" value={known ? f.burial_or_cremation ?? '' : ''}
          onChange={(e) => set({ burial_or_cremation: optionalText(e.target.value) })}>
          <option value="">Select preference</option>
          {funeralChoices.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
        </Select>
      </Field>
      <Text id="wd-location" label="Location preference" value={f.location_preference ?? ''} placeholder="e.g. Glasnevin Cemetery" onChange={(v) => set({ location_preference: optionalText(v) })} />
      <Text id="wd-service" label="Service wishes" value={f.service_wishes ?? ''} placeholder="Religious service, music, readings..." area onChange={(v) => set({ service_wishes: optionalText(v) })} />
      <Toggle checked={f.organ_donation === true} onChange={(v) => set({ organ_donation: v })} label="Wish to donate organs for transplantation" />
      <Text id="wd-prepaid" label="Prepaid funeral plan reference" value={f.prepaid_plan_reference ?? ''} onChange={(v) => set({ prepaid_plan_reference: optionalText(v) })} />
    </Section>
  )
}

function AdditionalStep({ d, edit }: { d: WillDraftDetail; edit: Edit }) {
  return (
    <Section title="Additional clauses" text="Trust provisions, exclusion clauses, digital assets or other bespoke terms.">
      <Text id="wd-planning-notes" label="Planning notes (internal)" value={d.planning_notes ?? ''} placeholder="CAT planning notes, advice given, follow-up actions..." area
        onChange={(v) => edit((x) => ({ ...x, planning_notes: optionalText(v) }))} />
      <ClauseList id="wd-new-clause" clauses={d.additional_clauses} onChange={(next) => edit((x) => ({ ...x, additional_clauses: next }))} />
    </Section>
  )
}

function ReviewStep({ d, matterId }: { d: WillDraftDetail; matterId: string }) {
  const tool = useDraftTool()
  const t = d.testator
  const residue = residueEntries(d.residuary).join('; ')
  return (
    <div className="space-y-4">
      <Section title="Review draft" text="Confirm instructions before generating documents. Use Preview and Generate tabs next.">
        <div className="grid gap-4 md:grid-cols-2 text-sm">
          <div><p className="font-medium">Testator</p><p>{t.full_name || '—'}</p><p>{t.address || '—'}</p><p>{maritalWords(d.marital_status)}</p></div>
          <div><p className="font-medium">Draft mode</p><p>{modeLabel(d.meta.mode)}</p></div>
          <div><p className="font-medium">Executors</p><p>{executorNamesLine(d.executors)}</p></div>
          <div><p className="font-medium">Specific gifts</p><p>{d.specific_gifts.length} gift(s)</p></div>
          <div><p className="font-medium">Residuary beneficiaries</p><p>{residue || '—'}</p></div>
        </div>
      </Section>
      <WarningsCard />
      <div className="flex flex-wrap gap-2">
        <Link className={outlineLinkClass} to={`/matters/${matterId}/preview?tool=${tool.id}`}>Preview will</Link>
        <Link className={outlineLinkClass} to={`/matters/${matterId}/generate?tool=${tool.id}`}>Generate documents</Link>
      </div>
    </div>
  )
}
