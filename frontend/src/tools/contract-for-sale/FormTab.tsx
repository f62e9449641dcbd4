// Every part of the contract, one section at a time: the parties, the
// property with its lease, energy rating and planning details, the money
// and completion terms, both sides' solicitors and the optional sections.
import { useState, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { Trash2 } from 'lucide-react'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { NumberField as TypedNumberField } from '../../components/ui/numberField'
import { TabBar } from '../../components/ui/tabs'
import type { BerDetails, FirmDetails, LeaseholdDetails, MatterPayload, Party, PlanningDetails } from './api'
import { useStampDutyEstimate } from './queries'
import { newId } from '../../lib/ids'
import {
  buildTypes, currencies, formSections, groundRentFrequencies, moneyText, newApportionment, newParty, numberOrNull, paidByOptions,
  propertyTypes, sellerCapacities, stampDutyPropertyType, tenures, titleTypes, withTenure, type EditContract, type FormSection,
} from './rules'

type Side = 'sellers' | 'buyers'

export default function FormTab({ matterId, data, edit }: { matterId: string; data: MatterPayload; edit: EditContract }) {
  const [section, setSection] = useState<FormSection>('Sellers')
  return (
    <div className="space-y-4" data-testid="contract-form">
      <div>
        <h2 className="text-xl font-semibold">Client &amp; Property Details</h2>
        <p className="text-sm text-muted-foreground">All fields for the Law Society Contract for Sale</p>
      </div>
      <TabBar items={formSections.map((id) => ({ id, label: id }))} active={section} onSelect={setSection} label="Form sections" idPrefix="cfs-section" panelIdPrefix="cfs-section-panel" variant="pills" />
      <div id={`cfs-section-panel-${section}`} role="tabpanel" aria-labelledby={`cfs-section-${section}`}>
        {section === 'Sellers' || section === 'Buyers' ? (
          <PartiesSection side={section === 'Sellers' ? 'sellers' : 'buyers'} data={data} edit={edit} />
        ) : section === 'Property' ? (
          <PropertySection data={data} edit={edit} />
        ) : section === 'Transaction' ? (
          <TransactionSection data={data} edit={edit} />
        ) : section === 'Solicitors' ? (
          <SolicitorsSection data={data} edit={edit} />
        ) : (
          <OptionalSection matterId={matterId} data={data} edit={edit} />
        )}
      </div>
    </div>
  )
}

function Section({ title, description, action, children }: { title: string; description?: string; action?: ReactNode; children: ReactNode }) {
  return (
    <Card>
      <CardHeader className="flex-row items-start justify-between gap-2">
        <div className="space-y-1.5"><CardTitle className="text-base">{title}</CardTitle>{description && <CardDescription>{description}</CardDescription>}</div>
        {action}
      </CardHeader>
      <CardContent className="grid gap-3 sm:grid-cols-2">{children}</CardContent>
    </Card>
  )
}

/** A text box bound to one text of the contract. */
function TextField({ id, label, value, onChange, placeholder, multiline, type, wide }: {
  id: string; label: string; value: string | null | undefined; onChange: (v: string) => void; placeholder?: string; multiline?: boolean; type?: string; wide?: boolean
}) {
  return (
    <Field id={id} label={label} className={wide ? 'sm:col-span-2' : undefined}>
      {multiline ? (
        <Textarea id={id} value={value ?? ''} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
      ) : type === 'date' ? (
        <DateInput id={id} value={value ?? ''} onChange={(e) => onChange(e.target.value)} />
      ) : (
        <Input id={id} type={type} value={value ?? ''} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
      )}
    </Field>
  )
}

/** A labelled figure kept as typed (the shared number field), emptied as none. */
function NumberField({ id, label, value, onChange }: { id: string; label: string; value: number | null | undefined; onChange: (v: number | null) => void }) {
  return (
    <Field id={id} label={label}>
      <TypedNumberField id={id} inputMode="decimal" value={value} onText={(raw) => { const v = numberOrNull(raw); onChange(v); return v }} />
    </Field>
  )
}

function PartiesSection({ side, data, edit }: { side: Side; data: MatterPayload; edit: EditContract }) {
  const parties = data[side]
  const title = side === 'sellers' ? 'Seller(s)' : 'Buyer(s)'
  // Parties by place: nothing keeps their ids apart (a stored list may hold
  // one id twice), and an edit or a removal touches only the party shown.
  const setParty = (index: number, patch: Partial<Party>) =>
    edit((d) => ({ ...d, [side]: d[side].map((p, j) => (j === index ? { ...p, ...patch } : p)) }))
  return (
    <div className="space-y-3">
      <div className="flex items-center justify-between">
        <h3 className="font-medium">{title}</h3>
        <Button variant="outline" size="sm" onClick={() => edit((d) => ({ ...d, [side]: [...d[side], newParty(side)] }))}>Add party</Button>
      </div>
      {parties.map((p, i) => {
        const prefix = `cfs-${side}-${i}`
        return (
          <Section key={`${i}-${p.id}`} title={`${title.replace('(s)', '')} ${i + 1}`} action={parties.length > 1 ? (
            <Button variant="ghost" size="icon" aria-label={`Remove ${title.replace('(s)', '').toLowerCase()} ${i + 1}`} onClick={() => edit((d) => ({ ...d, [side]: d[side].filter((_, j) => j !== i) }))}>
              <Trash2 aria-hidden="true" className="size-4" />
            </Button>
          ) : undefined}>
            <TextField id={`${prefix}-name`} label="Full name" placeholder="Full legal name" value={p.fullName} onChange={(v) => setParty(i, { fullName: v })} />
            <TextField id={`${prefix}-address`} label="Address" placeholder="Correspondence address" value={p.address} onChange={(v) => setParty(i, { address: v })} />
            <TextField id={`${prefix}-phone`} label="Phone" type="tel" value={p.phone} onChange={(v) => setParty(i, { phone: v })} />
            <TextField id={`${prefix}-email`} label="Email" type="email" value={p.email} onChange={(v) => setParty(i, { email: v })} />
            <TextField id={`${prefix}-pps`} label="PPS number (optional)" value={p.ppsNumber} onChange={(v) => setParty(i, { ppsNumber: v })} />
            {side === 'sellers' && (
              <Field id={`${prefix}-capacity`} label="Capacity">
                <Select id={`${prefix}-capacity`} value={p.capacity ?? ''} onChange={(e) => setParty(i, { capacity: e.target.value })}>
                  {/* A seller stored with no capacity shows none, not the first choice the document would not print. */}
                  {p.capacity == null && <option value="">—</option>}
                  {sellerCapacities.map((c) => <option key={c} value={c}>{c}</option>)}
                  {p.capacity && !(sellerCapacities as readonly string[]).includes(p.capacity) && <option value={p.capacity}>{p.capacity}</option>}
                </Select>
              </Field>
            )}
          </Section>
        )
      })}
    </div>
  )
}

function PropertySection({ data, edit }: { data: MatterPayload; edit: EditContract }) {
  const p = data.property
  const set = (patch: Partial<MatterPayload['property']>) => edit((d) => ({ ...d, property: { ...d.property, ...patch } }))
  const setLease = (patch: Partial<LeaseholdDetails>) => edit((d) => ({ ...d, property: { ...d.property, leasehold: { ...(d.property.leasehold ?? {}), ...patch } } }))
  // An emptied ground rent leaves its key out, as the transaction's amounts do.
  const setGroundRent = (v: number | null) =>
    edit((d) => ({ ...d, property: { ...d.property, leasehold: withAmount(d.property.leasehold ?? {}, 'groundRentAmount', v) } }))
  const setBer = (patch: Partial<BerDetails>) => edit((d) => ({ ...d, property: { ...d.property, ber: { ...(d.property.ber ?? {}), ...patch } } }))
  const setPlanning = (patch: Partial<PlanningDetails>) => edit((d) => ({ ...d, property: { ...d.property, planning: { ...(d.property.planning ?? {}), ...patch } } }))
  const choice = (id: string, label: string, value: string, options: readonly (readonly [string, string])[] | readonly string[], onChange: (v: string) => void) => (
    <Field id={id} label={label}>
      <Select id={id} value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map((o) => { const [v, l] = typeof o === 'string' ? [o, o] : o; return <option key={v} value={v}>{l}</option> })}
        {!options.some((o) => (typeof o === 'string' ? o : o[0]) === value) && <option value={value}>{value}</option>}
      </Select>
    </Field>
  )
  return (
    <div className="space-y-3">
      <Section title="Property">
        <TextField id="cfs-property-address" label="Property address" placeholder="Full postal address of the property" value={p.address} onChange={(v) => set({ address: v })} multiline wide />
        {choice('cfs-property-type', 'Property type', p.propertyType, propertyTypes, (v) => set({ propertyType: v }))}
        {choice('cfs-tenure', 'Tenure', p.tenure, tenures, (v) => edit((d) => withTenure(d, v)))}
        {choice('cfs-title-type', 'Title type', p.titleType, titleTypes, (v) => set({ titleType: v }))}
        {choice('cfs-build-type', 'Build type', p.buildType, buildTypes, (v) => set({ buildType: v }))}
        <TextField id="cfs-description" label="Property description" placeholder="e.g. Detached two-storey dwelling house" value={p.description} onChange={(v) => set({ description: v })} wide />
      </Section>
      <Section title="Folio number(s)" action={<Button variant="outline" size="sm" onClick={() => edit((d) => ({ ...d, property: { ...d.property, folios: [...d.property.folios, { id: newId(), folioNumber: '' }] } }))}>Add folio</Button>}>
        {/* Folios by place, as the parties are: a stored list may hold one id twice. */}
        {p.folios.map((f, i) => (
          <div key={`${i}-${f.id}`} className="flex items-end gap-2">
            <TextField id={`cfs-folio-${i}`} label={`Folio ${i + 1}`} placeholder="e.g. DN12345F" value={f.folioNumber}
              onChange={(v) => edit((d) => ({ ...d, property: { ...d.property, folios: d.property.folios.map((x, j) => (j === i ? { ...x, folioNumber: v } : x)) } }))} />
            {p.folios.length > 1 && (
              <Button variant="ghost" size="icon" aria-label={`Remove folio ${i + 1}`} onClick={() => edit((d) => ({ ...d, property: { ...d.property, folios: d.property.folios.filter((_, j) => j !== i) } }))}>
                <Trash2 aria-hidden="true" className="size-4" />
              </Button>
            )}
          </div>
        ))}
      </Section>
      {p.tenure === 'leasehold' && (
        <Section title="Leasehold details">
          <TextField id="cfs-lease-date" label="Lease date" type="date" value={p.leasehold?.leaseDate} onChange={(v) => setLease({ leaseDate: v })} />
          <TextField id="cfs-lessor" label="Lessor name" value={p.leasehold?.lessorName} onChange={(v) => setLease({ lessorName: v })} />
          <TextField id="cfs-term" label="Term of lease" value={p.leasehold?.termOfLease} onChange={(v) => setLease({ termOfLease: v })} />
          <NumberField id="cfs-ground-rent" label="Ground rent" value={p.leasehold?.groundRentAmount} onChange={setGroundRent} />
          {choice('cfs-ground-rent-frequency', 'Payment frequency', p.leasehold?.groundRentFrequency ?? '', groundRentFrequencies, (v) => setLease({ groundRentFrequency: v }))}
          <TextField id="cfs-unexpired" label="Unexpired term" value={p.leasehold?.unexpiredTerm} onChange={(v) => setLease({ unexpiredTerm: v })} />
        </Section>
      )}
      <Section title="BER Certificate">
        <TextField id="cfs-ber-rating" label="Rating" value={p.ber?.rating} onChange={(v) => setBer({ rating: v })} />
        <TextField id="cfs-ber-number" label="BER Number" value={p.ber?.berNumber} onChange={(v) => setBer({ berNumber: v })} />
        <TextField id="cfs-ber-date" label="Date of issue" type="date" value={p.ber?.dateOfIssue} onChange={(v) => setBer({ dateOfIssue: v })} />
        <TextField id="cfs-ber-assessor" label="BER Assessor" value={p.ber?.assessor} onChange={(v) => setBer({ assessor: v })} />
      </Section>
      <Section title="Planning / Compliance">
        <TextField id="cfs-planning-ref" label="Planning permission reference" value={p.planning?.planningPermissionRef} onChange={(v) => setPlanning({ planningPermissionRef: v })} />
        <TextField id="cfs-compliance" label="Compliance certificate" value={p.planning?.complianceCertificate} onChange={(v) => setPlanning({ complianceCertificate: v })} />
        <TextField id="cfs-fire-safety" label="Fire safety certificate" value={p.planning?.fireSafetyCertificate} onChange={(v) => setPlanning({ fireSafetyCertificate: v })} />
      </Section>
      <Section title="Fixtures and fittings">
        <TextField id="cfs-fixtures" label="Fixtures and fittings" placeholder="List included fixtures, fittings, and appliances" value={p.fixturesFittings} onChange={(v) => set({ fixturesFittings: v })} multiline wide />
      </Section>
    </div>
  )
}

/** The record with `key` set to the amount, or without `key` when there is none. */
function withAmount<R extends object, K extends keyof R>(record: R, key: K, v: number | null): R {
  if (v !== null) return { ...record, [key]: v }
  const rest = { ...record }
  delete rest[key]
  return rest
}

function TransactionSection({ data, edit }: { data: MatterPayload; edit: EditContract }) {
  const t = data.transaction
  const set = (patch: Partial<MatterPayload['transaction']>) => edit((d) => ({ ...d, transaction: { ...d.transaction, ...patch } }))
  const setDeposit = (patch: Partial<MatterPayload['transaction']['deposit']>) => edit((d) => ({ ...d, transaction: { ...d.transaction, deposit: { ...d.transaction.deposit, ...patch } } }))
  // An emptied amount leaves its key out of the saved payload: it reads as
  // none, and an emptied text (saved as empty text) stays distinct from it.
  const setAmount = (key: 'purchasePrice' | 'balanceDue', v: number | null) =>
    edit((d) => ({ ...d, transaction: withAmount(d.transaction, key, v) }))
  const setDepositAmount = (v: number | null) =>
    edit((d) => ({ ...d, transaction: { ...d.transaction, deposit: withAmount(d.transaction.deposit, 'amount', v) } }))
  return (
    <Section title="Transaction">
      <NumberField id="cfs-price" label="Purchase price" value={t.purchasePrice} onChange={(v) => setAmount('purchasePrice', v)} />
      <Field id="cfs-currency" label="Currency">
        <Select id="cfs-currency" value={t.currency} onChange={(e) => set({ currency: e.target.value })}>
          {currencies.map((c) => <option key={c} value={c}>{c}</option>)}
          {!(currencies as readonly string[]).includes(t.currency) && <option value={t.currency}>{t.currency}</option>}
        </Select>
      </Field>
      <NumberField id="cfs-deposit" label="Deposit amount" value={t.deposit.amount} onChange={setDepositAmount} />
      <TextField id="cfs-deposit-method" label="Deposit payment method" placeholder="e.g. Bank transfer" value={t.deposit.paymentMethod} onChange={(v) => setDeposit({ paymentMethod: v })} />
      <TextField id="cfs-deposit-date" label="Deposit payment date" type="date" value={t.deposit.paymentDate} onChange={(v) => setDeposit({ paymentDate: v })} />
      <NumberField id="cfs-balance" label="Balance due on completion" value={t.balanceDue} onChange={(v) => setAmount('balanceDue', v)} />
      <TextField id="cfs-completion-date" label="Proposed completion date" type="date" value={t.proposedCompletionDate} onChange={(v) => set({ proposedCompletionDate: v })} />
      <TextField id="cfs-keys" label="Keys / possession arrangements" value={t.keysPossession} onChange={(v) => set({ keysPossession: v })} multiline wide />
    </Section>
  )
}

function SolicitorsSection({ data, edit }: { data: MatterPayload; edit: EditContract }) {
  const setFirm = (side: 'vendor' | 'purchaser', patch: Partial<FirmDetails>) =>
    edit((d) => ({ ...d, solicitors: { ...d.solicitors, [side]: { ...d.solicitors[side], ...patch } } }))
  const firm = (side: 'vendor' | 'purchaser', heading: string) => {
    const f = data.solicitors[side]
    const prefix = `cfs-${side}-solicitor`
    return (
      <Section title={heading}>
        <TextField id={`${prefix}-name`} label="Firm name" value={f.firmName} onChange={(v) => setFirm(side, { firmName: v })} wide />
        <TextField id={`${prefix}-address`} label="Address" value={f.address} onChange={(v) => setFirm(side, { address: v })} multiline wide />
        <TextField id={`${prefix}-dx`} label="DX" value={f.dx} onChange={(v) => setFirm(side, { dx: v })} />
        <TextField id={`${prefix}-phone`} label="Phone" type="tel" value={f.phone} onChange={(v) => setFirm(side, { phone: v })} />
        <TextField id={`${prefix}-email`} label="Email" type="email" value={f.email} onChange={(v) => setFirm(side, { email: v })} />
      </Section>
    )
  }
  return (
    <div className="space-y-3">
      {firm('vendor', "Vendor's Solicitor")}
      {firm('purchaser', "Purchaser's Solicitor")}
      <Section title="Handling solicitor">
        <TextField id="cfs-handling" label="Handling solicitor (optional)" value={data.solicitors.handlingSolicitor}
          onChange={(v) => edit((d) => ({ ...d, solicitors: { ...d.solicitors, handlingSolicitor: v } }))} />
      </Section>
    </div>
  )
}

function OptionalSection({ matterId, data, edit }: { matterId: string; data: MatterPayload; edit: EditContract }) {
  const o = data.optional
  const set = (patch: Partial<MatterPayload['optional']>) => edit((d) => ({ ...d, optional: { ...d.optional, ...patch } }))
  const price = data.transaction.purchasePrice
  const type = stampDutyPropertyType(data)
  const duty = useStampDutyEstimate(price, type)
  const priced = typeof price === 'number' && price > 0
  return (
    <div className="space-y-3">
      <Section title="Optional sections">
        <TextField id="cfs-undertakings" label="Vendor's undertakings" value={o.vendorUndertakings} onChange={(v) => set({ vendorUndertakings: v })} multiline wide />
        <TextField id="cfs-insurance" label="Insurance arrangements" value={o.insurance} onChange={(v) => set({ insurance: v })} multiline wide />
      </Section>
      <Card data-testid="contract-stamp-duty">
        <CardHeader>
          <CardTitle className="text-base">Stamp Duty</CardTitle>
          <CardDescription>Indicative duty using current Revenue rates (2026). Not legal or tax advice.</CardDescription>
        </CardHeader>
        <CardContent className="space-y-2 text-sm">
          <p><span className="text-muted-foreground">Estimated stamp duty</span> <span className="text-lg font-semibold">{priced && duty.data !== undefined && !duty.isError ? moneyText(duty.data) : '—'}</span></p>
          <p className="text-muted-foreground">{priced ? `Based on ${moneyText(price)} · ${type}` : 'Enter a purchase price on the Transaction tab.'}</p>
          <Link className="text-primary underline-offset-4 hover:underline" to={`/stamp-duty/calculator?matterId=${encodeURIComponent(matterId)}&source=contract-for-sale`}>Open Stamp Duty Calculator</Link>
        </CardContent>
      </Card>
      <Section title="Apportionments" action={<Button variant="outline" size="sm" onClick={() => set({ apportionments: [...o.apportionments, newApportionment()] })}>Add</Button>}>
        {o.apportionments.map((a, i) => {
          const setRow = (patch: Partial<(typeof o.apportionments)[number]>) =>
            edit((d) => ({ ...d, optional: { ...d.optional, apportionments: d.optional.apportionments.map((x, j) => (j === i ? { ...x, ...patch } : x)) } }))
          // By place, as the parties and folios are: a stored list may hold one id twice.
          return (
            <div key={`${i}-${a.id}`} className="grid gap-2 sm:col-span-2 sm:grid-cols-3" data-testid="contract-apportionment">
              <TextField id={`cfs-app-${i}-description`} label="Description" value={a.description} onChange={(v) => setRow({ description: v })} />
              <NumberField id={`cfs-app-${i}-amount`} label="Amount" value={a.amount} onChange={(v) => setRow({ amount: v })} />
              <Field id={`cfs-app-${i}-paid-by`} label="Paid by">
                <Select id={`cfs-app-${i}-paid-by`} value={a.paidBy} onChange={(e) => setRow({ paidBy: e.target.value })}>
                  {paidByOptions.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                  {!paidByOptions.some(([v]) => v === a.paidBy) && <option value={a.paidBy}>{a.paidBy}</option>}
                </Select>
              </Field>
            </div>
          )
        })}
      </Section>
    </div>
  )
}
