// The asset inventory: what the estate holds, with estimated values.
import { Trash2 } from 'lucide-react'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Select, Textarea } from '../ui/input'
import { MoneyField } from '../ui/moneyField'
import type { AssetEntry } from './records'
import { newId } from '../../lib/ids'
import { assetsTotal, assetTypeLabel, assetTypes, formatMoney, optionalText } from './model'
import { useWd } from './DraftContext'

export default function AssetsTab() {
  const { detail, updateDetail } = useWd()
  if (!detail) return null
  // By place: two entries of one id (a restored draft can hold them) stay apart.
  const set = (at: number, change: Partial<AssetEntry>) =>
    updateDetail((d) => ({ ...d, assets: d.assets.map((a, j) => (j === at ? { ...a, ...change } : a)) }))
  return (
    <div className="space-y-4" data-testid="wd-assets">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">Asset inventory</h2>
          <p className="text-sm text-muted-foreground">Catalogue estate assets for planning, specific gifts and the asset summary schedule.</p>
        </div>
        <Button onClick={() => updateDetail((d) => ({ ...d, assets: [...d.assets, { id: newId(), description: '', asset_type: 'other', estimated_value: null }] }))}>Add asset</Button>
      </div>
      <Card>
        <CardHeader className="pb-2"><CardTitle className="text-sm font-medium text-muted-foreground">Estimated total</CardTitle></CardHeader>
        <CardContent><p className="text-2xl font-semibold" data-testid="wd-assets-total">{formatMoney(assetsTotal(detail))}</p></CardContent>
      </Card>
      {detail.assets.length === 0 && <p className="text-sm text-muted-foreground">No assets recorded yet.</p>}
      {detail.assets.map((a, i) => (
        <Card key={i} data-testid="wd-asset">
          <CardHeader className="flex flex-row items-center justify-between space-y-0">
            <CardTitle className="text-base">Asset</CardTitle>
            <Button variant="ghost" size="icon" aria-label={`Remove asset ${i + 1}`}
              onClick={() => updateDetail((d) => ({ ...d, assets: d.assets.filter((_, j) => j !== i) }))}>
              <Trash2 aria-hidden="true" className="size-4" />
            </Button>
          </CardHeader>
          <CardContent className="grid gap-3 md:grid-cols-2">
            <Field id={`wd-asset-${i}-description`} label="Description">
              <Input id={`wd-asset-${i}-description`} value={a.description} placeholder="e.g. Family home at 12 Main Street" onChange={(e) => set(i, { description: e.target.value })} />
            </Field>
            <Field id={`wd-asset-${i}-type`} label="Type">
              <Select id={`wd-asset-${i}-type`} value={a.asset_type} onChange={(e) => set(i, { asset_type: e.target.value })}>
                {!(assetTypes as readonly string[]).includes(a.asset_type) && <option value={a.asset_type}>{assetTypeLabel(a.asset_type)}</option>}
                {assetTypes.map((t) => <option key={t} value={t}>{assetTypeLabel(t)}</option>)}
              </Select>
            </Field>
            <MoneyField id={`wd-asset-${i}-value`} label="Estimated value (€)" value={a.estimated_value ?? null} onChange={(v) => set(i, { estimated_value: v })} />
            <Field id={`wd-asset-${i}-ownership`} label="Ownership">
              <Input id={`wd-asset-${i}-ownership`} value={a.ownership ?? ''} placeholder="e.g. Sole, joint tenants" onChange={(e) => set(i, { ownership: optionalText(e.target.value) })} />
            </Field>
            <Field id={`wd-asset-${i}-notes`} label="Notes" className="md:col-span-2">
              <Textarea id={`wd-asset-${i}-notes`} rows={2} value={a.notes ?? ''} onChange={(e) => set(i, { notes: optionalText(e.target.value) })} />
            </Field>
          </CardContent>
        </Card>
      ))}
    </div>
  )
}
