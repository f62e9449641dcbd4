// The firm's billing settings: rates, VAT, invoice numbering, payment terms,
// the work-in-progress alert and the disclaimer, saved whole by "Save settings".
// The settings page and the workspace's Settings tab show the same form.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { NumberField } from '../../components/ui/numberField'
import { SwitchField } from '../../components/ui/switch'
import { reasonToast } from '../../lib/failToast'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readSinceOpening } from '../../lib/readOnOpening'
import { trbApi, type TrbSettings } from './api'
import CentsField from './CentsField'
import { TOOL_ID, trbDisclaimer, typedWhole } from './model'
import { tbKeys, useTbSettings } from './TbContext'

export default function SettingsPage() {
  return (
    <div className="space-y-4 p-4" data-testid="trb-settings">
      <h1 className="text-2xl font-semibold">Time &amp; Billing settings</h1>
      <SettingsForm />
    </div>
  )
}

export function SettingsForm() {
  const queryClient = useQueryClient()
  const stored = useTbSettings({ fresh: true })
  // The form edits one copy of the record and "Save settings" sends it whole.
  const [value, setValue] = useState<TrbSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => {
    if (opened) setValue((v) => v ?? opened)
  }, [opened])
  // A read that failed is said with its reason: "Loading…" would wait for ever.
  if (!value) return stored.isError ? <StatusReadFailed what="The billing settings" query={stored} testId="trb-settings-unread" className="text-destructive" /> : <p className="text-sm text-muted-foreground">Loading…</p>
  const set = (patch: Partial<TrbSettings>) => setValue((v) => (v ? { ...v, ...patch } : v))
  const save = async () => {
    setSaving(true)
    try {
      const sent = value
      const saved = await trbApi.saveSettings(sent)
      // Typed while the save ran: kept, and sent by the next save.
      setValue(answerUnlessEdited<TrbSettings | null>(sent, saved))
      queryClient.setQueryData(tbKeys.settings, saved)
      // The threshold flags every WIP figure and the restriction decides whose
      // matters they cover: what was read under the old settings is read again.
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: tbKeys.wip }),
        queryClient.invalidateQueries({ queryKey: tbKeys.dashboard }),
        queryClient.invalidateQueries({ queryKey: [TOOL_ID] }),
      ])
      toast.success('Settings saved')
    } catch (err) {
      reasonToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }
  return (
    <div className="space-y-4">
      <LegalDisclaimer text={trbDisclaimer(value)} />
      <Card>
        <CardHeader><CardTitle>Time Recording &amp; Billing settings</CardTitle></CardHeader>
        <CardContent className="space-y-4">
          <div className="space-y-3">
            <SwitchField id="trb-set-autolog" label="Auto-log activity from other tools" checked={value.auto_log_enabled} onChange={(v) => set({ auto_log_enabled: v })} />
            <SwitchField id="trb-set-attach" label="Auto-attach to new cases" checked={value.auto_attach_to_new_matters} onChange={(v) => set({ auto_attach_to_new_matters: v })} />
            <SwitchField id="trb-set-restrict" label="Restrict reports by profile" checked={value.restrict_reports_by_profile} onChange={(v) => set({ restrict_reports_by_profile: v })} />
          </div>
          <div className="grid gap-3 sm:grid-cols-2">
            <CentsField id="trb-set-rate" label="Default hourly rate (€)" cents={value.default_hourly_rate_cents} onCents={(c) => set({ default_hourly_rate_cents: c })} />
            <Field id="trb-set-vat" label="Default VAT rate (%)">
              <NumberField id="trb-set-vat" min={0} max={100} step="0.1" value={value.default_vat_rate} onText={(raw) => {
                const v = Number(raw)
                if (raw.trim() === '' || !Number.isFinite(v) || v < 0 || v > 100) return value.default_vat_rate
                set({ default_vat_rate: v })
                return v
              }} />
            </Field>
            <Field id="trb-set-prefix" label="Invoice prefix"><Input id="trb-set-prefix" value={value.invoice_prefix} onChange={(e) => set({ invoice_prefix: e.target.value })} /></Field>
            <Field id="trb-set-sequence" label="Next invoice sequence">
              <NumberField id="trb-set-sequence" min={1} step={1} value={value.invoice_next_sequence} onText={(raw) => {
                const n = typedWhole(raw, 1)
                set({ invoice_next_sequence: n })
                return n
              }} />
            </Field>
            <Field id="trb-set-vat-no" label="VAT registration number"><Input id="trb-set-vat-no" value={value.vat_registration_number ?? ''} onChange={(e) => set({ vat_registration_number: e.target.value || null })} /></Field>
            <CentsField id="trb-set-threshold" label="WIP alert threshold (€)" cents={value.wip_alert_threshold_cents} onCents={(c) => set({ wip_alert_threshold_cents: c })} />
            <Field id="trb-set-terms" label="Payment terms (days)">
              <NumberField id="trb-set-terms" min={0} step={1} value={value.payment_terms_days} onText={(raw) => {
                const n = typedWhole(raw, 0)
                set({ payment_terms_days: n })
                return n
              }} />
            </Field>
          </div>
          <Field id="trb-set-disclaimer" label="Disclaimer text">
            <Textarea id="trb-set-disclaimer" rows={4} value={value.disclaimer_text} onChange={(e) => set({ disclaimer_text: e.target.value })} />
          </Field>
          <p className="text-sm text-muted-foreground">Enable or disable this tool for all users in <Link className="underline" to="/settings">App Settings → Tools</Link>.</p>
          <Button onClick={() => void save()} disabled={saving}>{saving ? 'Saving…' : 'Save settings'}</Button>
        </CardContent>
      </Card>
    </div>
  )
}
