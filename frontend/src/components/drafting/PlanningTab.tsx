// Estate planning: the totals and the small gift exemption (computed by the
// back end from the draft as it stands), the tax estimate, lifetime gifts,
// the trusts and the clauses they produce.
import { useEffect, useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { RefreshCw, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../ui/badge'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Textarea } from '../ui/input'
import { DateInput } from '../ui/dateInput'
import { MoneyField } from '../ui/moneyField'
import { Switch } from '../ui/switch'
import { errorText } from '../../lib/errorText'
import { type LifetimeGift, type TrustConfig, type WillDraftDetail } from './records'
import { newId } from '../../lib/ids'
import { formatMoney, optionalText, taxGroupShort } from './model'
import { ListField } from './parts'
import { useDraftKeys, useDraftTool, useDraftWords, useWd } from './DraftContext'

// The summary is asked for once the draft has been still for a moment.
function useSettled<T>(value: T, ms: number): T {
  const [settled, setSettled] = useState(value)
  useEffect(() => {
    const t = setTimeout(() => setSettled(value), ms)
    return () => clearTimeout(t)
  }, [value, ms])
  return settled
}

export default function PlanningTab() {
  const { matterId, detail, updateDetail } = useWd()
  const tool = useDraftTool()
  const words = useDraftWords()
  const wdKeys = useDraftKeys()
  const draft = useSettled(detail, 400)
  const key = JSON.stringify(draft ? { a: draft.assets, g: draft.lifetime_gifts, t: draft.trusts, c: draft.cat_estimate } : null)
  const summary = useQuery({
    queryKey: wdKeys.planning(matterId, key),
    queryFn: () => tool.api.computePlanningSummary(draft as WillDraftDetail),
    enabled: !!draft,
    placeholderData: (previous) => previous,
    retry: false,
  })
  useEffect(() => {
    if (summary.error) toast.error(errorText(summary.error, 'Could not compute planning summary'))
  }, [summary.error])
  if (!detail) return null
  const s = summary.data
  // By place: two gifts of one id (a restored draft can hold them) stay apart.
  const setGift = (at: number, change: Partial<LifetimeGift>) =>
    updateDetail((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.map((g, j) => (j === at ? { ...g, ...change } : g)) }))
  const setTrusts = (change: Partial<TrustConfig>) => updateDetail((d) => ({ ...d, trusts: { ...d.trusts, ...change } }))
  const t = detail.trusts
  return (
    <div className="space-y-4" data-testid="wd-planning">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{words.planning.heading}</h2>
          {words.planning.lines.map((l) => <p key={l} className="text-sm text-muted-foreground">{l}</p>)}
        </div>
        <Button variant="outline" disabled={summary.isFetching} onClick={() => void summary.refetch()}>
          <RefreshCw aria-hidden="true" className={summary.isFetching ? 'animate-spin' : undefined} /> Refresh summary
        </Button>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {([['Total assets', s?.total_assets], ['Lifetime gifts', s?.total_lifetime_gifts], ['Small gift exemption', s?.small_gift_exemption_total], ['Net estate estimate', s?.net_estate_estimate]] as const).map(([title, value]) => (
          <Card key={title}>
            <CardHeader className="pb-2"><CardTitle className="text-sm font-medium text-muted-foreground">{title}</CardTitle></CardHeader>
            <CardContent><p className="text-xl font-semibold" data-testid={`wd-summary-${title.toLowerCase().replace(/ /g, '-')}`}>{formatMoney(value)}</p></CardContent>
          </Card>
        ))}
      </div>
      {detail.cat_estimate && (
        <Card data-testid="wd-cat">
          <CardHeader><CardTitle className="text-base">CAT estimate</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            <p>Estate value: {formatMoney(detail.cat_estimate.estimated_estate_value)}</p>
            <p>Taxable gifts: {formatMoney(detail.cat_estimate.estimated_taxable_gifts)}</p>
            <p>CAT liability: <Badge variant="outline" data-testid="wd-cat-liability">{formatMoney(detail.cat_estimate.estimated_cat_liability)}</Badge></p>
            {(detail.cat_estimate.beneficiary_estimates?.length ?? 0) > 0 && (
              <table className="mt-2 w-full text-sm" data-testid="wd-cat-shares">
                <thead><tr className="border-b text-left">
                  <th scope="col" className="py-1 pr-2 font-medium">Residuary beneficiary</th><th scope="col" className="py-1 pr-2 font-medium">Relationship</th>
                  <th scope="col" className="py-1 pr-2 text-right font-medium">Share</th><th scope="col" className="py-1 pr-2 text-right font-medium">Threshold</th><th scope="col" className="py-1 text-right font-medium">CAT</th>
                </tr></thead>
                <tbody>
                  {detail.cat_estimate.beneficiary_estimates?.map((b, i) => (
                    <tr key={i} className="border-b last:border-0" data-testid="wd-cat-share">
                      <td className="py-1 pr-2">{b.beneficiary_name}</td>
                      <td className="py-1 pr-2">{taxGroupShort(b.tax_group)}</td>
                      <td className="py-1 pr-2 text-right tabular-nums">{formatMoney(b.share_value)}</td>
                      <td className="py-1 pr-2 text-right tabular-nums">{b.tax_group === 'spouse_or_civil_partner' ? 'Exempt' : formatMoney(b.threshold)}{b.prior_gifts > 0 ? ` (earlier gifts ${formatMoney(b.prior_gifts)})` : ''}</td>
                      <td className="py-1 text-right tabular-nums">{formatMoney(b.cat_due)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
            {detail.cat_estimate.notes && <p className="text-xs text-muted-foreground">{detail.cat_estimate.notes}</p>}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Lifetime gifts</CardTitle>
          <Button variant="outline" onClick={() => updateDetail((d) => ({ ...d, lifetime_gifts: [...d.lifetime_gifts, { id: newId(), recipient_name: '', uses_small_gift_exemption: false }] }))}>Add gift</Button>
        </CardHeader>
        <CardContent className="space-y-3">
          {detail.lifetime_gifts.length === 0 && <p className="text-sm text-muted-foreground">No lifetime gifts recorded.</p>}
          {detail.lifetime_gifts.map((g, i) => (
            <div key={i} className="grid gap-3 rounded-md border p-3 md:grid-cols-4">
              <Field id={`wd-lifetime-${i}-recipient`} label="Recipient">
                <Input id={`wd-lifetime-${i}-recipient`} value={g.recipient_name} onChange={(e) => setGift(i, { recipient_name: e.target.value })} />
              </Field>
              <MoneyField id={`wd-lifetime-${i}-amount`} label="Amount (€)" value={g.amount ?? null} onChange={(v) => setGift(i, { amount: v })} />
              <Field id={`wd-lifetime-${i}-date`} label="Date">
                <DateInput id={`wd-lifetime-${i}-date`} value={g.gift_date ?? ''} onChange={(e) => setGift(i, { gift_date: optionalText(e.target.value) })} />
              </Field>
              <div className="flex items-end justify-between gap-2">
                <label className="flex items-center gap-2 text-sm">
                  <Switch checked={g.uses_small_gift_exemption} onCheckedChange={(v) => setGift(i, { uses_small_gift_exemption: v })} label="Uses €3,000 small gift exemption" />
                  Uses €3,000 small gift exemption
                </label>
                <Button variant="ghost" size="icon" aria-label={`Remove lifetime gift ${i + 1}`}
                  onClick={() => updateDetail((d) => ({ ...d, lifetime_gifts: d.lifetime_gifts.filter((_, j) => j !== i) }))}>
                  <Trash2 aria-hidden="true" className="size-4" />
                </Button>
              </div>
            </div>
          ))}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Trust configuration</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <label className="flex items-center gap-2 text-sm">
            <Switch checked={t.discretionary_trust_enabled} onCheckedChange={(v) => setTrusts({ discretionary_trust_enabled: v })} label="Discretionary trust" />
            Discretionary trust
          </label>
          {t.discretionary_trust_enabled && (
            <div className="grid gap-3 md:grid-cols-2">
              <ListField id="wd-trust-beneficiaries" label="Beneficiaries (comma-separated)" value={t.discretionary_trust_beneficiaries} onChange={(v) => setTrusts({ discretionary_trust_beneficiaries: v })} />
              <ListField id="wd-trust-trustees" label="Trustees (comma-separated)" value={t.discretionary_trust_trustees} onChange={(v) => setTrusts({ discretionary_trust_trustees: v })} />
            </div>
          )}
          <label className="flex items-center gap-2 text-sm">
            <Switch checked={t.life_interest_enabled} onCheckedChange={(v) => setTrusts({ life_interest_enabled: v })} label="Life interest trust" />
            Life interest trust
          </label>
          {t.life_interest_enabled && (
            <div className="grid gap-3 md:grid-cols-2">
              <Field id="wd-life-tenant" label="Life tenant">
                <Input id="wd-life-tenant" value={t.life_tenant_name ?? ''} onChange={(e) => setTrusts({ life_tenant_name: optionalText(e.target.value) })} />
              </Field>
              <ListField id="wd-remainder" label="Remainder beneficiaries" value={t.remainder_beneficiaries} onChange={(v) => setTrusts({ remainder_beneficiaries: v })} />
            </div>
          )}
          <Field id="wd-trust-notes" label="Trust notes">
            <Textarea id="wd-trust-notes" value={t.notes ?? ''} onChange={(e) => setTrusts({ notes: optionalText(e.target.value) })} />
          </Field>
        </CardContent>
      </Card>
      {s?.trust_clauses_preview && (
        <Card>
          <CardHeader><CardTitle className="text-base">Trust clause preview</CardTitle></CardHeader>
          <CardContent><pre className="whitespace-pre-wrap text-sm" data-testid="wd-trust-preview">{s.trust_clauses_preview}</pre></CardContent>
        </Card>
      )}
    </div>
  )
}
