// The outgoings apportioned at completion, and the mortgages redeemed.
import { Trash2 } from 'lucide-react'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Label, Select } from '../../components/ui/input'
import type { ApportionmentLine, BillingCycle, InterestRateType, MortgageRedemption, PaidBy } from './api'
import { billingCycles, euroText, isIncomeLine, newLine, newMortgage, outgoingCatalogue } from './rules'
import { AmountField, OptionalAmountField, TextField, VendorLiabilityBox, type CsTabProps } from './CsParts'
import { SwitchField } from '../../components/ui/switch'

export function ApportionmentsTab({ detail: d, edit }: CsTabProps) {
  const full = d.mode === 'full'
  const shown = full ? d.apportionments : d.apportionments.filter((l) => l.enabled)
  const used = new Set(d.apportionments.map((l) => l.catalog_key))
  // Nothing keeps two lines from sharing an id, so a row, its fields and its
  // edits go by the line's place in the whole list (quick mode hides some).
  const place = new Map(d.apportionments.map((l, n) => [l, n]))
  const setLine = (at: number | undefined, change: Partial<ApportionmentLine>) =>
    edit((x) => ({ ...x, apportionments: x.apportionments.map((l, n) => (n === at ? { ...l, ...change } : l)) }))
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Apportionments</h2>
        <p className="text-sm text-muted-foreground">Daily pro-rata adjustments for outgoings — vendor liable to day before completion</p>
      </div>
      <VendorLiabilityBox notice={d.meta.vendor_liable_notice} />
      {full && (
        <div className="flex flex-wrap gap-2">
          {outgoingCatalogue.filter((e) => !used.has(e.key)).map((e) => (
            <Button key={e.key} size="sm" variant="outline"
              onClick={() => edit((x) => ({ ...x, apportionments: [...x.apportionments, newLine(e, x.meta.completion_date)] }))}>
              + {e.label}
            </Button>
          ))}
        </div>
      )}
      {!shown.length && <p className="text-sm text-muted-foreground">No apportionment lines enabled. Add lines from the catalog or enable existing lines.</p>}
      {shown.map((l) => {
        const at = place.get(l)
        return <LineRow key={`${at}:${l.id}`} at={at} line={l} full={full} setLine={(c) => setLine(at, c)}
          remove={() => edit((x) => ({ ...x, apportionments: x.apportionments.filter((_, n) => n !== at) }))} />
      })}
    </div>
  )
}

function LineRow({ at, line: l, full, setLine, remove }: {
  at: number | undefined; line: ApportionmentLine; full: boolean; setLine: (c: Partial<ApportionmentLine>) => void; remove: () => void
}) {
  const id = (f: string) => `cs-line-${at}-${f}`
  const c = l.calculation
  const help = outgoingCatalogue.find((e) => e.key === l.catalog_key)?.help
  const income = isIncomeLine(l)
  return (
    <details data-testid={`cs-line-${l.catalog_key}`} className="rounded-md border p-3">
      <summary className="flex cursor-pointer flex-wrap items-center gap-2 font-medium">
        <span>{l.description || '—'}</span>
        {l.is_estimate && <Badge variant="outline">Estimate</Badge>}
        {c && <Badge variant="secondary" data-testid="cs-line-badge">{c.direction === 'buyer_owes_seller' ? 'Buyer owes' : 'Seller owes'} {euroText(Math.abs(c.net_adjustment))}</Badge>}
      </summary>
      <div className="mt-3 space-y-3">
        {help && <p className="text-xs text-muted-foreground">{help}</p>}
        <div className="grid gap-3 md:grid-cols-2">
          <TextField id={id('description')} label="Description" keepEmpty value={l.description} onChange={(v) => setLine({ description: v ?? '' })} />
          <SwitchField id={id('enabled')} label="Enabled" checked={l.enabled} onChange={(v) => setLine({ enabled: v })} />
          <OptionalAmountField id={id('annual')} label="Annual amount (€)" value={l.annual_amount} onChange={(v) => setLine({ annual_amount: v })} />
          <OptionalAmountField id={id('period')} label="Period amount (€)" value={l.period_amount} onChange={(v) => setLine({ period_amount: v })} />
          <div className="space-y-1.5">
            <Label htmlFor={id('cycle')}>Billing cycle</Label>
            <Select id={id('cycle')} value={l.billing_cycle} onChange={(e) => setLine({ billing_cycle: e.target.value as BillingCycle })}>
              {billingCycles.map(([v, t]) => <option key={v} value={v}>{t}</option>)}
            </Select>
          </div>
          <div className="space-y-1.5">
            <Label htmlFor={id('paid-by')}>{income ? 'Received by' : 'Paid by'}</Label>
            <Select id={id('paid-by')} value={l.paid_by} onChange={(e) => setLine({ paid_by: e.target.value as PaidBy })}>
              <option value="vendor">{income ? 'Vendor (rent collected)' : 'Vendor (prepaid)'}</option>
              <option value="purchaser">{income ? 'Purchaser (rent collected)' : 'Purchaser (prepaid)'}</option>
            </Select>
          </div>
          <TextField id={id('start')} type="date" label="Period start" value={l.period_start} onChange={(v) => setLine({ period_start: v })} />
          <TextField id={id('end')} type="date" label="Period end" value={l.period_end} onChange={(v) => setLine({ period_end: v })} />
          {full && (
            <>
              <AmountField id={id('arrears')} label="Arrears (€)" value={l.arrears} onChange={(v) => setLine({ arrears: v })} />
              <AmountField id={id('advance')} label="Advance payment (€)" value={l.advance_payment} onChange={(v) => setLine({ advance_payment: v })} />
              <AmountField id={id('retention')} label="Retention (€)" value={l.retention} onChange={(v) => setLine({ retention: v })} />
              <SwitchField id={id('estimate')} label="Estimated figure" checked={l.is_estimate} onChange={(v) => setLine({ is_estimate: v })} />
              <SwitchField id={id('vat')} label="Amount includes VAT" checked={l.includes_vat} onChange={(v) => setLine({ includes_vat: v })} />
            </>
          )}
        </div>
        {c && (
          <div className="rounded-md bg-muted p-3 text-sm">
            <p className="font-medium">Calculation breakdown</p>
            <p>Vendor days: {c.vendor_days}</p>
            <p>Purchaser days: {c.purchaser_days}</p>
            <p>Daily rate: {euroText(c.daily_rate)}</p>
            {c.bands.length > 0 && (
              <table className="mt-2 w-full text-xs">
                <thead><tr><th className="text-left">Period</th><th className="pl-3 text-right">Days</th><th className="pl-3 text-right">Amount</th></tr></thead>
                <tbody>{c.bands.map((b, k) => <tr key={k}><td>{b.label}</td><td className="pl-3 text-right">{b.days}</td><td className="pl-3 text-right whitespace-nowrap tabular-nums">{euroText(b.amount)}</td></tr>)}</tbody>
              </table>
            )}
          </div>
        )}
        {full && <Button size="sm" variant="ghost" onClick={remove} aria-label={`Remove ${l.description}`}><Trash2 aria-hidden="true" className="size-4" /> Remove</Button>}
      </div>
    </details>
  )
}

export function MortgageTab({ detail: d, edit }: CsTabProps) {
  const full = d.mode === 'full'
  const shown = full ? d.mortgages : d.mortgages.slice(0, 1)
  const add = () => edit((x) => ({ ...x, mortgages: [...x.mortgages, newMortgage()] }))
  // Mortgages go by place too: two of one id are edited and removed apart.
  const setMortgage = (at: number, change: Partial<MortgageRedemption>) =>
    edit((x) => ({ ...x, mortgages: x.mortgages.map((m, n) => (n === at ? { ...m, ...change } : m)) }))
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Mortgage redemption</h2>
        <p className="text-sm text-muted-foreground">Lender redemption figures and daily interest to completion date</p>
      </div>
      {!d.mortgages.length && (
        <div className="space-y-2 rounded-md border border-dashed p-4 text-sm">
          <p>No mortgage to redeem — cash purchase or no existing charge.</p>
          <Button onClick={add}>Add mortgage redemption</Button>
        </div>
      )}
      {shown.map((m, at) => <MortgageCard key={`${at}:${m.id}`} at={at} m={m} setMortgage={(c) => setMortgage(at, c)}
        remove={() => edit((x) => ({ ...x, mortgages: x.mortgages.filter((_, n) => n !== at) }))} />)}
      {full && d.mortgages.length > 0 && <Button variant="outline" onClick={add}>Add another mortgage</Button>}
    </div>
  )
}

function MortgageCard({ at, m, setMortgage, remove }: { at: number; m: MortgageRedemption; setMortgage: (c: Partial<MortgageRedemption>) => void; remove: () => void }) {
  const id = (f: string) => `cs-mortgage-${at}-${f}`
  const c = m.calculation
  return (
    <Card data-testid="cs-mortgage">
      <CardHeader className="flex flex-row items-center justify-between">
        <CardTitle className="text-base">Mortgage redemption</CardTitle>
        <Button size="icon" variant="ghost" aria-label="Delete mortgage redemption" onClick={remove}><Trash2 aria-hidden="true" className="size-4" /></Button>
      </CardHeader>
      <CardContent className="grid gap-3 md:grid-cols-2">
        <TextField id={id('lender')} label="Lender" keepEmpty value={m.lender} onChange={(v) => setMortgage({ lender: v ?? '' })} />
        <TextField id={id('account')} label="Account number" value={m.account_number} onChange={(v) => setMortgage({ account_number: v })} />
        <AmountField id={id('figure')} label="Redemption figure (€)" blankWhenZero value={m.redemption_figure} onChange={(v) => setMortgage({ redemption_figure: v })} />
        <TextField id={id('date')} type="date" label="Figure as at date" value={m.redemption_date} onChange={(v) => setMortgage({ redemption_date: v })} />
        <div className="space-y-1.5">
          <Label htmlFor={id('type')}>Interest rate type</Label>
          <Select id={id('type')} value={m.interest_rate_type} onChange={(e) => setMortgage({ interest_rate_type: e.target.value as InterestRateType })}>
            <option value="euro_per_day">€ per day</option>
            <option value="percent_annual">% annual</option>
          </Select>
        </div>
        <OptionalAmountField id={id('rate')} label={`Daily interest rate${m.interest_rate_type === 'percent_annual' ? ' (%)' : ' (€)'}`}
          value={m.daily_interest_rate} onChange={(v) => setMortgage({ daily_interest_rate: v })} />
        <SwitchField id={id('confirmed')} label="Redemption figure confirmed with lender" checked={m.confirmed} onChange={(v) => setMortgage({ confirmed: v })} />
        {c && (
          <div className="rounded-md bg-muted p-3 text-sm md:col-span-2">
            <p className="font-medium">Redemption calculation</p>
            <p>Days to completion: {c.days_to_completion}</p>
            <p>Accrued interest: {euroText(c.accrued_interest)}</p>
            <p>Total redemption: {euroText(c.total_redemption)}</p>
          </div>
        )}
      </CardContent>
    </Card>
  )
}
