// The holding's LPIS parcels and BPS entitlements: kept in its own copy,
// saved through its own commands, and checked by the back end. What it
// saves is taken into the workspace copy too, so a later record save never
// writes older entitlements back.
import { useEffect, useState } from 'react'
import { AlertTriangle, CheckCircle2, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { Switch } from '../../components/ui/switch'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { aftApi, type AftDetail, type EntitlementValidation, type EntitlementsInfo } from './api'
import { emptyEntitlements, hectares, NEW_SCHEME_YEAR, numberOr0, textOrNull } from './rules'

export function EntitlementsPanel({ matterId, edit }: { matterId: string; edit: (update: (d: AftDetail) => AftDetail) => void }) {
  const [e, setE] = useState<EntitlementsInfo | null>(null)
  const [saving, setSaving] = useState(false)
  const [validating, setValidating] = useState(false)
  const [result, setResult] = useState<EntitlementValidation | null>(null)

  useEffect(() => {
    let live = true
    aftApi.getEntitlements(matterId).then(
      (x) => { if (live) setE(x) },
      (err) => { if (live) { setE(emptyEntitlements()); failToast('Failed to load entitlements', err) } },
    )
    return () => { live = false }
  }, [matterId])

  if (!e) return <p className="text-sm text-muted-foreground">Loading…</p>
  const set = (patch: Partial<EntitlementsInfo>) => setE({ ...e, ...patch })
  const lpisTotal = e.lpis_parcels.reduce((s, p) => s + p.hectares, 0)

  async function store(): Promise<EntitlementsInfo> {
    const saved = await aftApi.saveEntitlements(matterId, e!)
    edit((d) => ({ ...d, entitlements: saved }))
    return saved
  }

  async function save() {
    setSaving(true)
    try {
      setE(await store())
      toast.success('Entitlements saved')
    } catch (err) {
      failToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  async function validate() {
    setValidating(true)
    try {
      await store()
      const r = await aftApi.validateEntitlements(matterId)
      setResult(r)
      if (r.valid) toast.success('Entitlements validation passed')
      else toast.warning(`${r.issues.length} validation issue(s) found`)
    } catch (err) {
      failToast('Validation failed', err)
    } finally {
      setValidating(false)
    }
  }

  return (
    <Card data-testid="aft-entitlements">
      <CardHeader>
        <CardTitle className="text-base">LPIS / BPS entitlements</CardTitle>
        <p className="text-sm text-muted-foreground">Validate LPIS parcel references and BPS payment IDs against declared acreage.</p>
      </CardHeader>
      <CardContent className="space-y-4">
        <div className="grid gap-3 sm:grid-cols-3">
          <Field id="aft-declared" label="Declared hectares">
            <Input id="aft-declared" type="number" step="0.01" value={e.total_hectares_declared === 0 ? '' : String(e.total_hectares_declared)}
              onChange={(ev) => set({ total_hectares_declared: numberOr0(ev.target.value) })} />
          </Field>
          <Field id="aft-folio" label="Folio hectares">
            <Input id="aft-folio" type="number" step="0.01" value={e.total_hectares_folio === null ? '' : String(e.total_hectares_folio)}
              onChange={(ev) => set({ total_hectares_folio: ev.target.value === '' ? null : numberOr0(ev.target.value) })} />
          </Field>
          <Field id="aft-lpis-total" label="LPIS total (computed)">
            <Input id="aft-lpis-total" readOnly value={hectares(lpisTotal)} />
          </Field>
        </div>

        <fieldset className="space-y-2">
          <legend className="flex w-full items-center justify-between text-sm font-medium">LPIS parcels</legend>
          {e.lpis_parcels.map((p, n) => (
            <div key={n} className="grid gap-2 sm:grid-cols-[1fr_8rem_1fr_auto]" data-testid="aft-parcel">
              <Input aria-label={`Parcel ID of parcel ${n + 1}`} placeholder="Parcel ID" value={p.parcel_id}
                onChange={(ev) => set({ lpis_parcels: e.lpis_parcels.map((x, i) => (i === n ? { ...x, parcel_id: ev.target.value } : x)) })} />
              <Input aria-label={`Hectares of parcel ${n + 1}`} placeholder="Hectares" type="number" step="0.01" value={p.hectares === 0 ? '' : String(p.hectares)}
                onChange={(ev) => set({ lpis_parcels: e.lpis_parcels.map((x, i) => (i === n ? { ...x, hectares: numberOr0(ev.target.value) } : x)) })} />
              <Input aria-label={`Land use of parcel ${n + 1}`} placeholder="Land use" value={p.land_use ?? ''}
                onChange={(ev) => set({ lpis_parcels: e.lpis_parcels.map((x, i) => (i === n ? { ...x, land_use: textOrNull(ev.target.value) } : x)) })} />
              <Button variant="outline" aria-label={`Remove parcel ${n + 1}`} onClick={() => set({ lpis_parcels: e.lpis_parcels.filter((_, i) => i !== n) })}><Trash2 aria-hidden="true" className="size-4" /></Button>
            </div>
          ))}
          <Button variant="outline" onClick={() => set({ lpis_parcels: [...e.lpis_parcels, { parcel_id: '', hectares: 0, land_use: null }] })}>Add parcel</Button>
        </fieldset>

        <fieldset className="space-y-2">
          <legend className="text-sm font-medium">BPS entitlements</legend>
          {e.bps_entitlements.map((b, n) => (
            <div key={n} className="grid gap-2 sm:grid-cols-[1fr_8rem_8rem_auto]" data-testid="aft-entitlement">
              <Input aria-label={`Payment ID of entitlement ${n + 1}`} placeholder="Payment ID" value={b.payment_id}
                onChange={(ev) => set({ bps_entitlements: e.bps_entitlements.map((x, i) => (i === n ? { ...x, payment_id: ev.target.value } : x)) })} />
              <Input aria-label={`Scheme year of entitlement ${n + 1}`} placeholder="Scheme year" value={b.scheme_year}
                onChange={(ev) => set({ bps_entitlements: e.bps_entitlements.map((x, i) => (i === n ? { ...x, scheme_year: ev.target.value } : x)) })} />
              <Input aria-label={`Hectares claimed of entitlement ${n + 1}`} placeholder="Ha claimed" type="number" step="0.01" value={b.hectares_claimed === 0 ? '' : String(b.hectares_claimed)}
                onChange={(ev) => set({ bps_entitlements: e.bps_entitlements.map((x, i) => (i === n ? { ...x, hectares_claimed: numberOr0(ev.target.value) } : x)) })} />
              <Button variant="outline" aria-label={`Remove entitlement ${n + 1}`} onClick={() => set({ bps_entitlements: e.bps_entitlements.filter((_, i) => i !== n) })}><Trash2 aria-hidden="true" className="size-4" /></Button>
            </div>
          ))}
          <Button variant="outline" onClick={() => set({ bps_entitlements: [...e.bps_entitlements, { payment_id: '', scheme_year: NEW_SCHEME_YEAR, hectares_claimed: 0 }] })}>Add entitlement</Button>
        </fieldset>

        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="aft-sfp" label="Single Farm Payment ref">
            <Input id="aft-sfp" value={e.single_farm_payment_ref ?? ''} onChange={(ev) => set({ single_farm_payment_ref: textOrNull(ev.target.value) })} />
          </Field>
          <Field id="aft-nitrates" label="Nitrates zone">
            <Input id="aft-nitrates" value={e.nitrates_zone ?? ''} onChange={(ev) => set({ nitrates_zone: textOrNull(ev.target.value) })} />
          </Field>
          <div className="flex items-center gap-2 text-sm">
            <Switch id="aft-forestry" checked={e.forestry_present} onCheckedChange={(v) => set({ forestry_present: v })} label="Forestry present on holding" />
            <span aria-hidden="true">Forestry present on holding</span>
          </div>
          {e.forestry_present && (
            <Field id="aft-forestry-ref" label="Forestry licence ref">
              <Input id="aft-forestry-ref" value={e.forestry_licence_ref ?? ''} onChange={(ev) => set({ forestry_licence_ref: textOrNull(ev.target.value) })} />
            </Field>
          )}
          <Field id="aft-ent-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="aft-ent-notes" rows={2} value={e.notes ?? ''} onChange={(ev) => set({ notes: textOrNull(ev.target.value) })} />
          </Field>
        </div>

        <div className="flex flex-wrap gap-2">
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save entitlements'}</Button>
          <Button variant="outline" disabled={validating} onClick={() => void validate()}>{validating ? 'Validating…' : 'Validate LPIS / BPS'}</Button>
        </div>

        {result && (
          <div className="space-y-1 rounded-md border p-3 text-sm" data-testid="aft-validation" role="status">
            <p className="flex items-center gap-2 font-medium">
              {result.valid ? <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" /> : <AlertTriangle aria-hidden="true" className="size-4 text-amber-700" />}
              {`Validation — LPIS ${hectares(result.lpis_total_ha)} ha · BPS ${hectares(result.bps_total_ha)} ha`}
              {result.hectare_variance > 0 ? ` · variance ${hectares(result.hectare_variance)} ha` : ''}
            </p>
            {result.issues.map((i, n) => (
              <p key={n} data-testid="aft-issue" className={i.severity === 'error' ? 'text-red-700' : i.severity === 'warning' ? 'text-amber-800' : ''}>{i.message}</p>
            ))}
          </div>
        )}
      </CardContent>
    </Card>
  )
}
