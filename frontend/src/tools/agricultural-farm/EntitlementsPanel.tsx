// The holding's LPIS parcels and BISS entitlements: kept in its own copy,
// saved through its own commands, and checked by the back end. What it
// saves is taken into the workspace copy too, so a later record save never
// writes older entitlements back; and a record save still travelling, which
// holds the entitlements from before, is let land first. Entitlements that
// could not be read are said so with "Try again", never shown as an empty
// record that a save or a validation would then store over the real one.
import { useEffect, useState } from 'react'
import { AlertTriangle, CheckCircle2 } from 'lucide-react'
import { toast } from 'sonner'
import { Switch } from '../../components/ui/switch'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import { farmKit } from './kit'
import { aftApi, type AftDetail, type AftEntitlementsValidation, type EntitlementsInfo } from './api'
import { RowsFieldset, type RowColumn } from './RowsFieldset'
import { blankForZero, hectares, NEW_SCHEME_YEAR, numberOr0, textOrNull } from './rules'

const parcelColumns: RowColumn<EntitlementsInfo['lpis_parcels'][number]>[] = [
  { key: 'parcel_id', label: 'Parcel ID', placeholder: 'Parcel ID', kind: 'text' },
  { key: 'hectares', label: 'Hectares', placeholder: 'Hectares', kind: 'number' },
  { key: 'land_use', label: 'Land use', placeholder: 'Land use', kind: 'optional' },
]
const entitlementColumns: RowColumn<EntitlementsInfo['bps_entitlements'][number]>[] = [
  { key: 'payment_id', label: 'Entitlement reference', placeholder: 'Entitlement reference', kind: 'text' },
  { key: 'scheme_year', label: 'Scheme year', placeholder: 'Scheme year', kind: 'text' },
  { key: 'hectares_claimed', label: 'Hectares claimed', placeholder: 'Ha claimed', kind: 'number' },
]

const ENTITLEMENTS_TITLE = 'LPIS / BISS entitlements'

type PanelProps = {
  matterId: string
  edit: (update: (d: AftDetail) => AftDetail) => void
  /** The farm document's `saveWaitingEdit`: the entitlements are stored on the document as saved. */
  saveWaitingEdit: () => Promise<void>
}

// One card per matter: moving to another case starts it afresh, so the
// first case's parcels are never shown, saved or validated as the second's.
export function EntitlementsPanel(props: PanelProps) {
  return <EntitlementsCard key={props.matterId} {...props} />
}

function EntitlementsCard({ matterId, edit, saveWaitingEdit }: PanelProps) {
  const [e, setE] = useState<EntitlementsInfo | null>(null)
  const [saving, setSaving] = useState(false)
  const [validating, setValidating] = useState(false)
  const [result, setResult] = useState<AftEntitlementsValidation | null>(null)
  // The failed read's error (none while reading or once read), and the
  // number of reads asked for, "Try again" asking one more.
  const [readFailure, setReadFailure] = useState<{ error: unknown } | null>(null)
  const [reads, setReads] = useState(0)

  useEffect(() => {
    let live = true
    aftApi.getEntitlements(matterId).then(
      (x) => { if (live) { setReadFailure(null); setE(x) } },
      (err) => { if (live) { setReadFailure({ error: err }); farmKit.fail('Failed to load entitlements', err) } },
    )
    return () => { live = false }
  }, [matterId, reads])

  // The card stands in its place while the entitlements are read, so the
  // overview below it does not move when they arrive.
  if (!e) {
    return (
      <Card data-testid="aft-entitlements" aria-busy={readFailure ? undefined : 'true'}>
        <CardHeader><CardTitle className="text-base">{ENTITLEMENTS_TITLE}</CardTitle></CardHeader>
        <CardContent>
          {readFailure ? (
            <ReadFailedLine what="The entitlements" error={readFailure.error} retrying={false} withReason={false} className="text-destructive"
              testId="aft-entitlements-unread" onRetry={() => { setReadFailure(null); setReads((n) => n + 1) }} />
          ) : <p className="text-sm text-muted-foreground">Loading…</p>}
        </CardContent>
      </Card>
    )
  }
  const set = (patch: Partial<EntitlementsInfo>) => setE({ ...e, ...patch })
  // A typed figure's change, answering what it stores: its field keeps the
  // text as typed while it reads as that.
  const put = <P extends Partial<EntitlementsInfo>>(patch: P): P => {
    set(patch)
    return patch
  }
  const lpisTotal = e.lpis_parcels.reduce((s, p) => s + p.hectares, 0)

  async function store(): Promise<EntitlementsInfo> {
    await saveWaitingEdit()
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
      farmKit.fail('Save failed', err)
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
      farmKit.fail('Validation failed', err)
    } finally {
      setValidating(false)
    }
  }

  return (
    <Card data-testid="aft-entitlements">
      <CardHeader>
        <CardTitle className="text-base">{ENTITLEMENTS_TITLE}</CardTitle>
        <p className="text-sm text-muted-foreground">Validate LPIS parcel references and BISS entitlement references (Department of Agriculture) against declared acreage.</p>
      </CardHeader>
      <CardContent className="space-y-4">
        <div className="grid gap-3 sm:grid-cols-3">
          <Field id="aft-declared" label="Declared hectares">
            <NumberField id="aft-declared" step="0.01" value={e.total_hectares_declared} display={blankForZero}
              onText={(text) => put({ total_hectares_declared: numberOr0(text) }).total_hectares_declared} />
          </Field>
          <Field id="aft-folio" label="Folio hectares">
            <NumberField id="aft-folio" step="0.01" value={e.total_hectares_folio}
              onText={(text) => put({ total_hectares_folio: text === '' ? null : numberOr0(text) }).total_hectares_folio} />
          </Field>
          <Field id="aft-lpis-total" label="LPIS total (computed)">
            <Input id="aft-lpis-total" readOnly value={hectares(lpisTotal)} />
          </Field>
        </div>

        <RowsFieldset legend="LPIS parcels" legendClassName="flex w-full items-center justify-between text-sm font-medium" noun="parcel" testId="aft-parcel"
          gridClassName="sm:grid-cols-[1fr_8rem_1fr_auto]" columns={parcelColumns} rows={e.lpis_parcels} onChange={(lpis_parcels) => set({ lpis_parcels })}
          blank={() => ({ parcel_id: '', hectares: 0, land_use: null })} />

        <RowsFieldset legend="BISS entitlements" legendClassName="text-sm font-medium" noun="entitlement" testId="aft-entitlement"
          gridClassName="sm:grid-cols-[1fr_8rem_8rem_auto]" columns={entitlementColumns} rows={e.bps_entitlements} onChange={(bps_entitlements) => set({ bps_entitlements })}
          blank={() => ({ payment_id: '', scheme_year: NEW_SCHEME_YEAR, hectares_claimed: 0 })} />

        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="aft-sfp" label="Department of Agriculture ref">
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
          <Button variant="outline" disabled={validating} onClick={() => void validate()}>{validating ? 'Validating…' : 'Validate LPIS / BISS'}</Button>
        </div>

        {result && (
          <div className="space-y-1 rounded-md border p-3 text-sm" data-testid="aft-validation" role="status">
            <p className="flex items-center gap-2 font-medium">
              {result.valid ? <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" /> : <AlertTriangle aria-hidden="true" className="size-4 text-amber-700" />}
              {`Validation — LPIS ${hectares(result.lpis_total_ha)} ha · BISS ${hectares(result.bps_total_ha)} ha`}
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
