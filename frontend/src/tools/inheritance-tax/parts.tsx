// The pieces the workspace and the quick calculator share: the disclaimer
// box, the estate form (every change handed back as a function of the
// document), the calculation summary and the warnings list. None calls a
// command.
import { useState, type ReactNode } from 'react'
import { AlertCircle, AlertTriangle, Info, Plus, Trash2 } from 'lucide-react'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { cn } from '../../lib/cn'
import type { AssetType, BeneficiaryCatResult, DisponerFarming, CalculationWarning, CatCalculationResult, CatGroupPart, EstateType, InheritanceTaxDetail, RelationshipGroup } from './api'
import {
  assetTypeOptions, disclaimerText, disponerFarmingOptions, estateTypeOptions, formatMoney, groupLabel, groupOptions, groupShort, newAsset, newBeneficiary, newGift,
} from './model'
import { ReliefQuestions } from './ReliefQuestions'
import { MoneyField } from '../../components/ui/moneyField'

// The thresholds a result was taxed under; a result stored before the parts
// were kept shows its one threshold.
function thresholdParts(b: BeneficiaryCatResult): CatGroupPart[] {
  if (b.group_parts?.length) return b.group_parts
  return [{ group: b.group, taxable_benefit: b.taxable_benefit, prior_gifts: b.prior_gifts, threshold: b.threshold, threshold_used: b.threshold_used, cat_due: b.cat_due }]
}

type Change = (change: (d: InheritanceTaxDetail) => InheritanceTaxDetail) => void

export function Disclaimer() {
  return (
    <div role="note" className="flex gap-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-950">
      <AlertTriangle aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
      <p>{disclaimerText}</p>
    </div>
  )
}

// A value field as every money field reads it ("485,000" is 485000); an
// empty field is nothing, kept as 0, and 0 shows as an empty box, so a new
// row's value is typed without first clearing a "0". A "0" typed stays while
// the user is in the field (it may be the start of "0.50") and goes when
// they leave it.
function AmountInput({ id, value, onChange, label }: { id: string; value: number; onChange: (v: number) => void; label: string }) {
  const [emptied, setEmptied] = useState(0)
  return <MoneyField key={emptied} id={id} label={label} value={value === 0 ? null : value} onChange={(v) => onChange(v ?? 0)}
    onCommit={(v) => { if (v === 0) setEmptied((n) => n + 1) }} />
}

function RemoveButton({ label, onClick }: { label: string; onClick: () => void }) {
  return <Button variant="ghost" size="icon" aria-label={label} onClick={onClick}><Trash2 aria-hidden /></Button>
}

// The rows of beneficiaries, assets and gifts stand side by side only in a
// form wide enough for them (the form's own width, not the window's): in a
// window of 800 pixels beside the side bar a name showed two letters and a
// value three digits. A row is keyed and edited by its place in the list, as
// a document may hold two rows of one id; a removal takes every row of its id.
export function EstateForm({ detail, onChange }: { detail: InheritanceTaxDetail; onChange: Change }) {
  const set = (f: (d: InheritanceTaxDetail) => InheritanceTaxDetail) => onChange(f)
  return (
    <div className="@container space-y-4" data-testid="it-estate-form">
      <Card>
        <CardHeader><CardTitle className="text-base">Deceased</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="it-deceased-name" label="Full name">
            <Input id="it-deceased-name" value={detail.deceased.full_name} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, deceased: { ...d.deceased, full_name: v } })) }} />
          </Field>
          <Field id="it-date-of-death" label="Date of death">
            <DateInput id="it-date-of-death" value={detail.deceased.date_of_death ?? ''} onChange={(e) => {
              const v = e.target.value
              set((d) => ({ ...d, deceased: { ...d.deceased, date_of_death: v || null } }))
            }} />
          </Field>
          <Field id="it-spouse" label="Surviving spouse (optional)">
            <Input id="it-spouse" value={detail.surviving_spouse ?? ''} onChange={(e) => {
              const v = e.target.value
              set((d) => ({ ...d, surviving_spouse: v || null }))
            }} />
          </Field>
          <Field id="it-estate-type" label="Estate type">
            <Select id="it-estate-type" value={detail.meta.estate_type} onChange={(e) => { const v = e.target.value as EstateType; set((d) => ({ ...d, meta: { ...d.meta, estate_type: v } })) }}>
              {estateTypeOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
            </Select>
          </Field>
        </CardContent>
      </Card>

      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Beneficiaries</CardTitle>
          <Button size="sm" variant="outline" onClick={() => set((d) => ({ ...d, beneficiaries: [...d.beneficiaries, newBeneficiary()] }))}><Plus aria-hidden /> Add<span className="sr-only"> beneficiary</span></Button>
        </CardHeader>
        <CardContent className="space-y-3">
          {detail.beneficiaries.length === 0 && <p className="text-sm text-muted-foreground">Add at least one beneficiary.</p>}
          {detail.beneficiaries.map((b, i) => (
            <div key={`${i}:${b.id}`} className="space-y-2" data-testid="it-beneficiary">
            {/* The group's column is as wide as its longest label: a third of the row cut it to "Group A (child / minor child of dec". */}
            <div className="grid items-end gap-2 @3xl:grid-cols-[1fr_1fr_max-content_auto]" data-testid="it-beneficiary-row">
              <Field id={`it-b-name-${i}`} label="Name">
                <Input id={`it-b-name-${i}`} value={b.full_name} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, beneficiaries: d.beneficiaries.map((x, j) => (j === i ? { ...x, full_name: v } : x)) })) }} />
              </Field>
              <Field id={`it-b-rel-${i}`} label="Relationship">
                <Input id={`it-b-rel-${i}`} value={b.relationship} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, beneficiaries: d.beneficiaries.map((x, j) => (j === i ? { ...x, relationship: v } : x)) })) }} />
              </Field>
              <Field id={`it-b-group-${i}`} label="CAT group">
                <Select id={`it-b-group-${i}`} value={b.group} onChange={(e) => { const v = e.target.value as RelationshipGroup; set((d) => ({ ...d, beneficiaries: d.beneficiaries.map((x, j) => (j === i ? { ...x, group: v } : x)) })) }}>
                  {groupOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
                </Select>
              </Field>
              <RemoveButton label={`Remove beneficiary ${b.full_name || i + 1}`} onClick={() => set((d) => ({ ...d, beneficiaries: d.beneficiaries.filter((x) => x.id !== b.id) }))} />
            </div>
            <ReliefQuestions beneficiary={b} index={i} onChange={(f) => set((d) => ({ ...d, beneficiaries: d.beneficiaries.map((x, j) => (j === i ? f(x) : x)) }))} />
            </div>
          ))}
        </CardContent>
      </Card>

      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Assets</CardTitle>
          <Button size="sm" variant="outline" onClick={() => set((d) => ({ ...d, assets: [...d.assets, newAsset()] }))}><Plus aria-hidden /> Add<span className="sr-only"> asset</span></Button>
        </CardHeader>
        <CardContent className="space-y-3">
          {detail.assets.map((a, i) => (
            <div key={`${i}:${a.id}`} className="space-y-2" data-testid="it-asset-row">
            {/* The type's column is as wide as its longest label, which a fifth of the row cut short. */}
            <div className="grid items-end gap-2 @3xl:grid-cols-[2fr_max-content_1fr_1fr_auto]">
              <Field id={`it-a-desc-${i}`} label="Description">
                <Input id={`it-a-desc-${i}`} value={a.description} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, assets: d.assets.map((x, j) => (j === i ? { ...x, description: v } : x)) })) }} />
              </Field>
              <Field id={`it-a-type-${i}`} label="Type">
                <Select id={`it-a-type-${i}`} value={a.asset_type} onChange={(e) => { const v = e.target.value as AssetType; set((d) => ({ ...d, assets: d.assets.map((x, j) => (j === i ? { ...x, asset_type: v } : x)) })) }}>
                  {assetTypeOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
                </Select>
              </Field>
              <Field id={`it-a-to-${i}`} label="Goes to">
                <Select id={`it-a-to-${i}`} value={a.beneficiary_id ?? ''} onChange={(e) => {
                  const v = e.target.value
                  set((d) => ({ ...d, assets: d.assets.map((x, j) => (j === i ? { ...x, beneficiary_id: v || null } : x)) }))
                }}>
                  <option value="">Residue</option>
                  {detail.beneficiaries.map((b, k) => <option key={`${k}:${b.id}`} value={b.id}>{b.full_name || `Beneficiary ${k + 1}`}</option>)}
                </Select>
              </Field>
              <AmountInput id={`it-a-value-${i}`} label="Value (€)" value={a.value} onChange={(v) => set((d) => ({ ...d, assets: d.assets.map((x, j) => (j === i ? { ...x, value: v } : x)) }))} />
              <RemoveButton label={`Remove asset ${a.description || i + 1}`} onClick={() => set((d) => ({ ...d, assets: d.assets.filter((x) => x.id !== a.id) }))} />
            </div>
            {a.asset_type === 'agricultural' && (
              <div className="sm:max-w-xl">
                <Field id={`it-a-disponer-${i}`} label="How the deceased farmed this land (for agricultural relief)">
                  <Select id={`it-a-disponer-${i}`} value={a.disponer_farming ?? ''} aria-describedby={`it-a-disponer-${i}-help`} onChange={(e) => {
                    const v = e.target.value as DisponerFarming | ''
                    set((d) => ({ ...d, assets: d.assets.map((x, j) => (j === i ? { ...x, disponer_farming: v || null } : x)) }))
                  }}>
                    <option value="">Not yet answered</option>
                    {disponerFarmingOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
                  </Select>
                </Field>
                <p id={`it-a-disponer-${i}-help`} className="mt-1 text-xs text-muted-foreground">
                  The Finance Act 2024 adds a test that the deceased farmed the land, or leased it to a farmer, for the six years before the death. It awaits its commencement order: until the order is made, agricultural relief does not turn on this answer, which is kept for the day the test starts.
                </p>
              </div>
            )}
            </div>
          ))}
        </CardContent>
      </Card>

      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Lifetime gifts</CardTitle>
          <Button size="sm" variant="outline" onClick={() => set((d) => ({ ...d, lifetime_gifts: [...d.lifetime_gifts, newGift(d)] }))}><Plus aria-hidden /> Add gift</Button>
        </CardHeader>
        <CardContent className="space-y-3">
          {detail.lifetime_gifts.length === 0 && <p className="text-sm text-muted-foreground">No lifetime gifts recorded.</p>}
          {detail.lifetime_gifts.map((g, i) => (
            // Two lines a gift: in one line of seven the date and the group
            // were cut to a few letters in a laptop's window.
            <div key={`${i}:${g.id}`} className="space-y-2" data-testid="it-gift-row">
            <div className="grid items-end gap-2 @3xl:grid-cols-3">
              <Field id={`it-g-name-${i}`} label="Beneficiary">
                <Input id={`it-g-name-${i}`} value={g.beneficiary_name} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, beneficiary_name: v } : x)) })) }} />
              </Field>
              <Field id={`it-g-donor-${i}`} label="Donor">
                <Input id={`it-g-donor-${i}`} value={g.donor_name} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, donor_name: v } : x)) })) }} />
              </Field>
              <Field id={`it-g-group-${i}`} label="Group towards the donor">
                <Select id={`it-g-group-${i}`} value={g.group ?? ''} onChange={(e) => {
                  const v = e.target.value as RelationshipGroup | ''
                  set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, group: v || null } : x)) }))
                }}>
                  <option value="">As towards the deceased</option>
                  {groupOptions.map((o) => <option key={o.id} value={o.id}>{groupShort[o.id]}</option>)}
                </Select>
              </Field>
            </div>
            <div className="grid items-end gap-2 @3xl:grid-cols-[minmax(0,1fr)_minmax(0,1fr)_auto_auto]">
              <Field id={`it-g-date-${i}`} label="Date">
                <DateInput id={`it-g-date-${i}`} value={g.gift_date} onChange={(e) => { const v = e.target.value; set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, gift_date: v } : x)) })) }} />
              </Field>
              <AmountInput id={`it-g-value-${i}`} label="Value (€)" value={g.value} onChange={(v) => set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, value: v } : x)) }))} />
              <label className="flex items-center gap-2 pb-2 text-sm" htmlFor={`it-g-exempt-${i}`}>
                <input id={`it-g-exempt-${i}`} type="checkbox" className="h-4 w-4" checked={g.small_gift_exemption_applied} onChange={(e) => { const v = e.target.checked; set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((x, j) => (j === i ? { ...x, small_gift_exemption_applied: v } : x)) })) }} />
                Apply €3,000 small gift exemption
              </label>
              <RemoveButton label={`Remove gift ${i + 1}`} onClick={() => set((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.filter((x) => x.id !== g.id) }))} />
            </div>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}

// A figure of the breakdown: under its column's heading in a wide card,
// beside its own word in a narrow one, where the heading row is hidden.
function ResultCell({ label, className, children }: { label: string; className?: string; children: ReactNode }) {
  return (
    <td data-label={label} className={cn('flex justify-between gap-4 py-0.5 text-right before:font-normal before:text-muted-foreground before:content-[attr(data-label)] @2xl:table-cell @2xl:py-1 @2xl:before:content-none', className)}>
      <span className="min-w-0">{children}</span>
    </td>
  )
}

export function CalculationSummary({ result }: { result: CatCalculationResult }) {
  return (
    <div className="space-y-3" data-testid="it-calculation">
      <div className="grid gap-3 sm:grid-cols-2">
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Gross estate</p><p className="text-2xl font-semibold" data-testid="it-gross-estate">{formatMoney(result.gross_estate)}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Total CAT due</p><p className="text-2xl font-semibold text-primary" data-testid="it-total-cat">{formatMoney(result.total_cat)}</p></CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Beneficiary breakdown</CardTitle></CardHeader>
        <CardContent className="@container">
          {/* A space between the columns: right-aligned figures ran into the next column's text.
              In a card narrower than the seven columns (a phone, a small window) the header is
              hidden and each beneficiary's figures stack under the beneficiary, each beside its
              own word: side by side they ran past the card and hid the CAT. */}
          <table className="block w-full text-sm @2xl:table [&_td]:px-2 [&_th]:px-2">
            <thead className="hidden @2xl:table-header-group"><tr className="text-left text-muted-foreground">
              <th scope="col" className="py-1 font-medium">Beneficiary</th><th scope="col" className="py-1 font-medium">Group</th>
              <th scope="col" className="py-1 text-right font-medium">Gross</th><th scope="col" className="py-1 text-right font-medium">Reliefs</th><th scope="col" className="py-1 text-right font-medium">Taxable</th><th scope="col" className="py-1 text-right font-medium">Threshold</th><th scope="col" className="py-1 text-right font-medium">CAT</th>
            </tr></thead>
            <tbody className="block @2xl:table-row-group">
              {result.beneficiary_results.map((b) => (
                <tr key={b.beneficiary_id} className="block border-t py-1 @2xl:table-row @2xl:py-0" data-testid="it-result-row">
                  <td className="block py-1 font-medium @2xl:table-cell @2xl:font-normal">{b.beneficiary_name}</td>
                  <ResultCell label="Group" className="@2xl:text-left">{groupLabel(b.group)}</ResultCell>
                  <ResultCell label="Gross">{formatMoney(b.gross_benefit)}</ResultCell>
                  <ResultCell label="Reliefs">{b.reliefs.length === 0 ? '—' : b.reliefs.map((r) => <span key={r.relief_id} className="block">{r.description}: {formatMoney(r.amount_reduced)}</span>)}</ResultCell>
                  <ResultCell label="Taxable">{formatMoney(b.taxable_benefit)}</ResultCell>
                  <ResultCell label="Threshold">{thresholdParts(b).map((p) => <span key={p.group} className="block">{groupShort[p.group]} {formatMoney(p.threshold)}{p.prior_gifts > 0 ? ` (earlier gifts ${formatMoney(p.prior_gifts)})` : ''}</span>)}</ResultCell>
                  <ResultCell label="CAT" className="font-semibold">{formatMoney(b.cat_due)}</ResultCell>
                </tr>
              ))}
            </tbody>
          </table>
        </CardContent>
      </Card>
    </div>
  )
}

const warningLook: Record<string, { icon: typeof Info; className: string }> = {
  error: { icon: AlertCircle, className: 'border-red-300 bg-red-50 text-red-950' },
  warning: { icon: AlertTriangle, className: 'border-amber-300 bg-amber-50 text-amber-950' },
  info: { icon: Info, className: 'border-blue-300 bg-blue-50 text-blue-950' },
}

export function WarningsList({ warnings }: { warnings: readonly CalculationWarning[] }) {
  if (warnings.length === 0) return null
  return (
    <ul className="space-y-2" data-testid="it-warnings">
      {warnings.map((w, i) => {
        const look = warningLook[w.severity] ?? { icon: Info, className: '' }
        const Icon = look.icon
        return (
          <li key={`${w.code}-${i}`} className={cn('flex gap-2 rounded-md border p-3 text-sm', look.className)} data-code={w.code}>
            <Icon aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
            <div><p className="font-semibold">{w.message}</p><p>{w.plain_language}</p></div>
          </li>
        )
      })}
    </ul>
  )
}
