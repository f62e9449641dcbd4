import { useEffect, useState } from 'react'
import { CheckCircle2, Circle } from 'lucide-react'
import { Link } from 'react-router-dom'
import type { Matter, MatterHub } from '../../api/matters'
import { Button } from '../../components/ui/button'
import { buttonLinkClass } from '../../components/ui/buttonLink'
import { Field, Input } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { attachedFileSteps, fileEssentials, fileStepProgress, isStepDone, nextFileStep } from '../../lib/fileProgress'
import { isCompletionMatterType, withKeyDate } from '../../lib/matters'
import type { HubEditing } from './MatterHubPage'

export function MatterFilePanel({ matter, hub, editing, onGoTab, hasLetters, forceEssentialsOpen }: { matter: Matter; hub: MatterHub; editing: HubEditing; onGoTab: (tab: string) => void; hasLetters: boolean; forceEssentialsOpen: boolean }) {
  const { drafts, setDrafts, saveIdentity, saveMatter, saving } = editing
  const e = fileEssentials(matter, hub, drafts.clientName)
  const next = nextFileStep(matter, hub, drafts.clientName)
  const progress = fileStepProgress(matter, hub, drafts.clientName)
  const completion = isCompletionMatterType(hub.matter_type)

  const [address, setAddress] = useState(e.propertyAddress)
  const [price, setPrice] = useState(e.price === null ? '' : String(e.price))
  const [instruction, setInstruction] = useState(e.instructionDate)
  const [target, setTarget] = useState(e.completionDate)
  useEffect(() => setAddress(e.propertyAddress), [e.propertyAddress])
  useEffect(() => setPrice(e.price === null ? '' : String(e.price)), [e.price])
  useEffect(() => setInstruction(e.instructionDate), [e.instructionDate])
  useEffect(() => setTarget(e.completionDate), [e.completionDate])

  const [open, setOpen] = useState(!e.complete || forceEssentialsOpen)
  useEffect(() => {
    if (!e.complete || forceEssentialsOpen) setOpen(true)
  }, [e.complete, forceEssentialsOpen])

  const saveProfile = (patch: Record<string, unknown>, remove: string[] = []) => {
    const p: Record<string, unknown> = { ...hub.case_profile, ...patch }
    for (const k of remove) delete p[k]
    void saveMatter({ id: matter.id, case_profile: p })
  }
  const saveDate = (key: 'instruction_date' | 'completion', value: string) => void saveMatter({ id: matter.id, key_dates: withKeyDate(hub.key_dates ?? {}, key, value) })
  const required = (ok: boolean) => !ok && <span className="text-destructive"> · required</span>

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
              <Input id="fe-client" disabled={saving} placeholder="e.g. Aoife & Cian Murphy" value={drafts.clientName} onChange={(ev) => setDrafts({ ...drafts, clientName: ev.target.value })} onBlur={() => void saveIdentity()} />
            </Field>
            <Field id="fe-addr" label={<>Property address{required(e.propertyOk)}</>}>
              <Input id="fe-addr" disabled={saving} placeholder="e.g. 12 Ruv Arived, Cork" value={address} onChange={(ev) => setAddress(ev.target.value)} onBlur={() => address.trim() !== e.propertyAddress && (address.trim() ? saveProfile({ property_address: address.trim() }) : saveProfile({}, ['property_address']))} />
            </Field>
            <Field id="fe-price" label={<>Purchase / sale price (€){required(e.priceOk)}</>}>
              <Input id="fe-price" disabled={saving} inputMode="decimal" placeholder="e.g. 425000" value={price} onChange={(ev) => setPrice(ev.target.value)} onBlur={() => {
                const n = price.trim() === '' ? NaN : Number(price)
                if ((Number.isFinite(n) ? n : null) === e.price) return
                if (Number.isFinite(n)) saveProfile({ purchase_price: n })
                else saveProfile({}, ['purchase_price'])
              }} />
            </Field>
            <Field id="fe-instr" label="Instruction date">
              <Input id="fe-instr" type="date" disabled={saving} value={instruction} onChange={(ev) => setInstruction(ev.target.value)} onBlur={() => instruction !== e.instructionDate && saveDate('instruction_date', instruction)} />
            </Field>
            <Field id="fe-target" label="Target completion">
              <Input id="fe-target" type="date" disabled={saving} value={target} onChange={(ev) => setTarget(ev.target.value)} onBlur={() => target !== e.completionDate && saveDate('completion', target)} />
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
