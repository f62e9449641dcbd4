// The statement's own figures (purchase, stamp duty, fees, disbursements) with
// its summary, and the what-if comparison of alternative completion dates.
import { useMutation } from '@tanstack/react-query'
import { Trash2 } from 'lucide-react'
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import { cn } from '../../lib/cn'
import { dateIE } from '../../lib/dates'
import * as cs from './api'
import type { WhatIfResult, WhatIfScenarioInput } from './api'
import { amountShown, deltaText, disbursementsTotal, euroText, newMortgage, newScenario, requiredAmount, uuid, vatOnFee } from './rules'
import { AmountField, OptionalAmountField, StatementSummaryCard, TextField, VendorLiabilityBox, type CsTabProps } from './CsParts'

export function StatementTab({ matterId, detail: d, edit, matter }: CsTabProps) {
  const full = d.mode === 'full'
  const vat = vatOnFee(d.fees)
  const disbursed = disbursementsTotal(d.fees)
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Closing statement</h2>
        <p className="text-sm text-muted-foreground">Purchase price, adjustments, stamp duty, fees and balance due on completion</p>
      </div>
      <VendorLiabilityBox notice={d.meta.vendor_liable_notice} />
      {matter?.attached_tool_ids?.includes('stamp-duty') && (
        <Card>
          <CardHeader><CardTitle className="text-base">Stamp Duty tool attached</CardTitle></CardHeader>
          <CardContent className="flex flex-wrap items-center justify-between gap-2 text-sm">
            <p>Open Stamp Duty to review or update the duty calculation linked to this statement.</p>
            <Link className={outlineLinkClass} to={`/matters/${matterId}/overview?tool=stamp-duty`}>Open Stamp Duty</Link>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Purchase &amp; stamp duty</CardTitle></CardHeader>
        <CardContent className="grid gap-3 md:grid-cols-2">
          <AmountField id="cs-st-price" label="Purchase price (€)" blankWhenZero value={d.purchase.price}
            onChange={(v) => edit((x) => ({ ...x, purchase: { ...x.purchase, price: v } }))} />
          <AmountField id="cs-st-deposit" label="Deposit paid (€)" blankWhenZero value={d.purchase.deposit_paid}
            onChange={(v) => edit((x) => ({ ...x, purchase: { ...x.purchase, deposit_paid: v } }))} />
          <OptionalAmountField id="cs-st-stamp" label="Stamp duty (€)" value={d.stamp_duty.amount}
            note={d.stamp_duty.source === 'stamp_duty' && !d.stamp_duty.manual_override ? 'Linked from Stamp Duty tool' : undefined}
            onChange={(v) => edit((x) => ({ ...x, stamp_duty: { ...x.stamp_duty, amount: v, source: 'manual', manual_override: true } }))} />
          <TextField id="cs-st-completion" type="date" label="Completion date" value={d.meta.completion_date}
            onChange={(v) => edit((x) => ({ ...x, meta: { ...x.meta, completion_date: v } }))} />
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Legal fees &amp; disbursements</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="grid gap-3 md:grid-cols-2">
            <AmountField id="cs-st-fee" label="Legal fee (€)" blankWhenZero value={d.fees.legal_fee}
              onChange={(v) => edit((x) => ({ ...x, fees: { ...x.fees, legal_fee: v } }))} />
            <AmountField id="cs-st-vat" label="VAT rate (%)" step="0.1" value={d.fees.vat_rate} note={`VAT: ${euroText(vat)}`}
              onChange={(v) => edit((x) => ({ ...x, fees: { ...x.fees, vat_rate: v } }))} />
          </div>
          {full ? (
            <div className="space-y-2">
              {/* Disbursements need not have distinct ids: each row goes by its place. */}
              {d.fees.disbursements.map((x, k) => (
                <div key={`${k}:${x.id}`} className="flex items-end gap-2" data-testid="cs-disbursement">
                  <div className="flex-1 space-y-1">
                    <Label htmlFor={`cs-disb-${k}-d`} className="sr-only">Disbursement {k + 1}</Label>
                    <Input id={`cs-disb-${k}-d`} placeholder="Description" value={x.description}
                      onChange={(e) => edit((y) => ({ ...y, fees: { ...y.fees, disbursements: y.fees.disbursements.map((z, n) => (n === k ? { ...z, description: e.target.value } : z)) } }))} />
                  </div>
                  <div className="w-36 space-y-1">
                    <Label htmlFor={`cs-disb-${k}-a`} className="sr-only">Amount of disbursement {k + 1}</Label>
                    <NumberField id={`cs-disb-${k}-a`} min={0} step="0.01" value={x.amount} display={(v) => amountShown(v, true)}
                      onText={(text) => {
                        const amount = requiredAmount(text)
                        edit((y) => ({ ...y, fees: { ...y.fees, disbursements: y.fees.disbursements.map((z, n) => (n === k ? { ...z, amount } : z)) } }))
                        return amount
                      }} />
                  </div>
                  <Button size="icon" variant="ghost" aria-label={`Delete disbursement ${k + 1}`}
                    onClick={() => edit((y) => ({ ...y, fees: { ...y.fees, disbursements: y.fees.disbursements.filter((_, n) => n !== k) } }))}>
                    <Trash2 aria-hidden="true" className="size-4" />
                  </Button>
                </div>
              ))}
              <Button variant="outline" size="sm"
                onClick={() => edit((y) => ({ ...y, fees: { ...y.fees, disbursements: [...y.fees.disbursements, { id: uuid(), description: '', amount: 0 }] } }))}>
                Add disbursement
              </Button>
            </div>
          ) : disbursed > 0 ? (
            <p className="text-sm">Disbursements: {euroText(disbursed)}</p>
          ) : null}
        </CardContent>
      </Card>
      <StatementSummaryCard statement={d.statement} />
      {!d.mortgages.length && (
        <Card>
          <CardHeader><CardTitle className="text-base">No mortgage redemption entered</CardTitle></CardHeader>
          <CardContent><Button variant="outline" onClick={() => edit((x) => ({ ...x, mortgages: [...x.mortgages, newMortgage()] }))}>Add mortgage</Button></CardContent>
        </Card>
      )}
    </div>
  )
}

export function WhatIfTab({ detail: d }: CsTabProps) {
  const limit = d.mode === 'full' ? 10 : 1
  const [scenarios, setScenarios] = useState<WhatIfScenarioInput[]>(() =>
    (d.what_if.length ? d.what_if : [newScenario(0, d.meta.completion_date)]).map(({ id, label, completion_date }) => ({ id, label, completion_date })))
  const [result, setResult] = useState<WhatIfResult | null>(null)
  const used = scenarios.slice(0, limit)
  const run = useMutation({
    mutationFn: () => cs.whatIf(d, used.filter((s) => s.completion_date)),
    onSuccess: setResult,
    onError: () => setResult(null),
  })
  // A restored version may hold two scenarios of one id, so each row is edited,
  // removed and keyed by its place.
  const set = (at: number, change: Partial<WhatIfScenarioInput>) => setScenarios((all) => all.map((s, n) => (n === at ? { ...s, ...change } : s)))
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">What-if scenarios</h2>
        <p className="text-sm text-muted-foreground">Compare balance due at alternate completion dates without saving changes</p>
      </div>
      {used.map((s, at) => (
        <div key={`${at}:${s.id}`} className="grid items-end gap-3 rounded-md border p-3 md:grid-cols-[1fr_1fr_auto]" data-testid="cs-what-if-scenario">
          <TextField id={`cs-wi-${at}-label`} label="Scenario label" keepEmpty value={s.label} onChange={(v) => set(at, { label: v ?? '' })} />
          <TextField id={`cs-wi-${at}-date`} type="date" label="Completion date" keepEmpty value={s.completion_date} onChange={(v) => set(at, { completion_date: v ?? '' })} />
          {limit > 1 && used.length > 1 && (
            <Button size="icon" variant="ghost" aria-label={`Delete ${s.label}`} onClick={() => setScenarios((all) => all.filter((_, n) => n !== at))}><Trash2 aria-hidden="true" className="size-4" /></Button>
          )}
        </div>
      ))}
      <div className="flex gap-2">
        {limit > 1 && used.length < limit && (
          <Button variant="outline" onClick={() => setScenarios((all) => [...all, newScenario(all.length, d.meta.completion_date)])}>Add scenario</Button>
        )}
        <Button disabled={run.isPending} onClick={() => { if (used.some((s) => s.completion_date)) run.mutate() }}>{run.isPending ? 'Calculating…' : 'Run comparison'}</Button>
      </div>
      {result && (
        <Card data-testid="cs-what-if-results">
          <CardHeader><CardTitle className="text-base">Comparison results</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm">
            <p>Baseline balance: {euroText(result.baseline_balance)}</p>
            <table className="w-full">
              <thead><tr className="text-left"><th>Scenario</th><th>Completion</th><th className="text-right">Balance due</th><th className="text-right">Delta</th></tr></thead>
              <tbody>
                {result.scenarios.map((s, at) => {
                  const balance = s.snapshot?.balance_due ?? 0
                  const delta = balance - result.baseline_balance
                  return (
                    <tr key={`${at}:${s.id}`} className="border-t">
                      <td>{s.label}</td>
                      <td>{dateIE(s.completion_date)}</td>
                      <td className="text-right tabular-nums">{euroText(balance)}</td>
                      <td className={cn('text-right tabular-nums', delta > 0 ? 'text-red-700' : delta < 0 ? 'text-green-700' : '')}>{deltaText(delta)}</td>
                    </tr>
                  )
                })}
              </tbody>
            </table>
          </CardContent>
        </Card>
      )}
    </div>
  )
}
