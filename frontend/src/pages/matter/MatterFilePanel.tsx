import { useEffect, useState } from 'react'
import { CheckCircle2, Circle } from 'lucide-react'
import { Link } from 'react-router-dom'
import type { CaseProfile, Matter, MatterHub } from '../../api/matters'
import { MoneyField } from '../../components/ui/moneyField'
import { Button } from '../../components/ui/button'
import { buttonLinkClass } from '../../components/ui/buttonLink'
import { Field, Input } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { cn } from '../../lib/cn'
import { attachedFileSteps, fileEssentials, fileStepProgress, isStepDone, nextFileStep } from '../../lib/fileProgress'
import { isCompletionMatterType, withKeyDate, withoutBlankText } from '../../lib/matters'
import type { HubEditing, SaveOutcome } from './hubEditing'

export function MatterFilePanel({ matter, hub, editing, onGoTab, hasLetters, forceEssentialsOpen }: { matter: Matter; hub: MatterHub; editing: HubEditing; onGoTab: (tab: string) => void; hasLetters: boolean; forceEssentialsOpen: boolean }) {
  const { drafts, setDrafts, saveIdentity, saveMatter, setHub } = editing
  const e = fileEssentials(matter, hub, drafts.clientName)
  const next = nextFileStep(matter, hub, drafts.clientName)
  const progress = fileStepProgress(matter, hub, drafts.clientName)
  const completion = isCompletionMatterType(hub.matter_type)

  const [open, setOpen] = useState(!e.complete || forceEssentialsOpen)
  useEffect(() => {
    if (!e.complete || forceEssentialsOpen) setOpen(true)
  }, [e.complete, forceEssentialsOpen])

  // Every field stays editable while a save runs: what is typed goes into the
  // hub on screen at once (kept over the stored copy until it is saved), and
  // each save sends the whole profile as it stands, so two quick edits never
  // undo each other. A save that fails says so under its own field.
  const [failed, setFailed] = useState<Record<string, string>>({})
  const settle = async (field: string, save: Promise<SaveOutcome>) => {
    const outcome = await save
    setFailed((f) => {
      const { [field]: _gone, ...rest } = f
      return outcome.ok ? rest : { ...rest, [field]: outcome.error }
    })
  }
  const profile = hub.case_profile ?? {}
  const editProfile = (patch: Record<string, unknown>, remove: string[] = []) => {
    const p: Record<string, unknown> = { ...profile, ...patch }
    for (const k of remove) delete p[k]
    setHub({ ...hub, case_profile: p as CaseProfile })
  }
  const saveProfile = (field: string, key: 'property_address' | 'purchase_price') => {
    const stored = (matter.case_profile ?? {})[key]
    const now = key === 'property_address' ? (typeof profile.property_address === 'string' ? profile.property_address.trim() : undefined) : profile.purchase_price
    if ((now ?? '') === (stored ?? '') && !failed[field]) return
    const p: Record<string, unknown> = { ...profile }
    if (key === 'property_address' && typeof now === 'string') p.property_address = now
    void settle(field, saveMatter({ id: matter.id, case_profile: withoutBlankText(p as CaseProfile) }))
  }
  const editDate = (key: 'instruction_date' | 'completion', value: string) => setHub({ ...hub, key_dates: withKeyDate(hub.key_dates ?? {}, key, value) })
  const saveDate = (field: string, key: 'instruction_date' | 'completion') => {
    if ((hub.key_dates?.[key] ?? '') === (matter.key_dates?.[key] ?? '') && !failed[field]) return
    void settle(field, saveMatter({ id: matter.id, key_dates: hub.key_dates ?? {} }))
  }
  const required = (ok: boolean) => !ok && <span className="text-destructive"> · required</span>
  const failure = (field: string) => failed[field] && <p id={`${field}-failed`} role="alert" className="text-sm text-destructive">Not saved: {failed[field]}</p>
  const described = (field: string) => (failed[field] ? { 'aria-invalid': true, 'aria-describedby': `${field}-failed` } : {})

  return (
    <div className="space-y-4">
      <section className="rounded-lg border border-primary/30 bg-primary/5 p-4" aria-labelledby="next-h">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">This file</p>
            <h2 id="next-h" className="text-lg font-semibold">{next.label}</h2>
            <p className="text-sm text-muted-foreground">{next.description}</p>
          </div>
          {completion && (
            <div className="rounded-md border bg-background px-3 py-2 text-center">
              <p className="text-xs text-muted-foreground">Progress</p>
              <p className="font-semibold" data-testid="file-progress">{progress.done}/{progress.total}</p>
            </div>
          )}
        </div>
        <div className="mt-3 flex flex-wrap gap-2">
          {next.kind === 'essentials' && <Button size="sm" onClick={() => setOpen(true)}>Fill essentials</Button>}
          {next.kind === 'tool' && <Link className={buttonLinkClass} to={next.href}>Continue — {next.label}</Link>}
          {next.kind === 'tab' && <Button size="sm" onClick={() => onGoTab(next.tab)}>{next.tab === 'completion' ? 'Open completion' : 'Open documents'}</Button>}
          <Button size="sm" variant="secondary" onClick={() => onGoTab('forms')}>Produce form</Button>
          {hasLetters ? (
            <Link className={cn(buttonLinkClass, 'bg-secondary text-secondary-foreground hover:bg-secondary/80')} to={`/matters/${matter.id}/generate?tool=letters-notices`}>Produce letter</Link>
          ) : (
            <Button size="sm" variant="secondary" onClick={() => onGoTab('documents')}>Documents</Button>
          )}
        </div>
      </section>

      <section className={cn('rounded-lg border p-4', !e.complete && 'border-amber-400')} aria-labelledby="ess-h">
        <div className="flex items-start justify-between gap-2">
          <div>
            <h2 id="ess-h" className="font-semibold">File essentials</h2>
            <p className="text-sm text-muted-foreground">{e.complete ? 'Client, property, and price are set — tools autofill from these.' : 'Fill these once. Everything else pulls from here.'}</p>
          </div>
          <Button variant="ghost" size="sm" aria-expanded={open} onClick={() => setOpen(!open)}>{open ? 'Hide' : e.complete ? 'Edit' : 'Show'}</Button>
        </div>
        {open && (
          <div className="mt-4 grid gap-4 sm:grid-cols-2">
            <Field id="fe-client" label={<>Client name{required(e.clientOk)}</>}>
              <Input id="fe-client" placeholder="e.g. Aoife & Cian Murphy" value={drafts.clientName} {...described('fe-client')}
                onChange={(ev) => setDrafts({ ...drafts, clientName: ev.target.value })} onBlur={() => void settle('fe-client', saveIdentity())} />
              {failure('fe-client')}
            </Field>
            <Field id="fe-addr" label={<>Property address{required(e.propertyOk)}</>}>
              <Input id="fe-addr" placeholder="e.g. 12 Main Street, Cork" value={typeof profile.property_address === 'string' ? profile.property_address : ''} {...described('fe-addr')}
                onChange={(ev) => editProfile({ property_address: ev.target.value })} onBlur={() => saveProfile('fe-addr', 'property_address')} />
              {failure('fe-addr')}
            </Field>
            <MoneyField id="fe-price" label={<>Purchase / sale price (€){required(e.priceOk)}</>} placeholder="e.g. 425000" value={e.price} error={failed['fe-price'] ? `Not saved: ${failed['fe-price']}` : null}
              onChange={(v) => (v === null ? editProfile({}, ['purchase_price']) : editProfile({ purchase_price: v }))} onCommit={() => saveProfile('fe-price', 'purchase_price')} />
            <Field id="fe-instr" label="Instruction date">
              <DateInput id="fe-instr" paddedOnly value={e.instructionDate} {...described('fe-instr')} onChange={(ev) => editDate('instruction_date', ev.target.value)} onBlur={() => saveDate('fe-instr', 'instruction_date')} />
              {failure('fe-instr')}
            </Field>
            <Field id="fe-target" label="Target completion">
              <DateInput id="fe-target" paddedOnly value={e.completionDate} {...described('fe-target')} onChange={(ev) => editDate('completion', ev.target.value)} onBlur={() => saveDate('fe-target', 'completion')} />
              {failure('fe-target')}
            </Field>
          </div>
        )}
      </section>

      {completion && (
        <section className="rounded-lg border p-4" aria-labelledby="steps-h">
          <h2 id="steps-h" className="font-semibold">File steps</h2>
          <p className="mb-3 text-sm text-muted-foreground">Work top to bottom. Set a key date when a step is done so Continue advances.</p>
          <ol className="space-y-2">
            <li className="flex items-start gap-2">
              {e.complete ? <CheckCircle2 aria-label="Done" className="size-5 text-emerald-600" /> : <Circle aria-label="Not done" className="size-5 text-muted-foreground" />}
              <div><p className="font-medium">Essentials</p><p className="text-xs text-muted-foreground">Client · property · price</p></div>
            </li>
            {attachedFileSteps(hub).map((s) => {
              const done = isStepDone(s, hub)
              const isNext = next.id === s.id
              return (
                <li key={s.id} className="flex items-start gap-2">
                  {done ? <CheckCircle2 aria-label="Done" className="size-5 text-emerald-600" /> : <Circle aria-label={isNext ? 'Next step' : 'Not done'} className={cn('size-5', isNext ? 'text-primary' : 'text-muted-foreground')} />}
                  <div className="flex-1">
                    <p className={cn('font-medium', isNext && 'text-primary')}>
                      {s.label}
                      {!done && <Link className="ml-2 text-sm text-primary underline" to={`/matters/${matter.id}/overview?tool=${s.toolId}`}>Open</Link>}
                    </p>
                    <p className="text-xs text-muted-foreground">{s.hint}</p>
                  </div>
                </li>
              )
            })}
            <li className="flex items-start gap-2">
              <Circle aria-hidden="true" className={cn('size-5', next.id === 'complete' ? 'text-primary' : 'text-muted-foreground')} />
              <div><Button variant="link" className="h-auto p-0" onClick={() => onGoTab('completion')}>Completion</Button><p className="text-xs text-muted-foreground">Closing packs when you are ready</p></div>
            </li>
          </ol>
        </section>
      )}
    </div>
  )
}
