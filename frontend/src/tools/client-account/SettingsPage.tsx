// The client account's firm-wide settings at /client-account/settings.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { caApi, type CaSettings } from './api'
import { TOOL_ID, centsFromText } from './model'

const key = ['client-account-settings']

export default function SettingsPage() {
  const stored = useQuery({ queryKey: key, queryFn: caApi.getSettings })
  const queryClient = useQueryClient()
  const [s, setS] = useState<CaSettings | null>(null)
  const [tolerance, setTolerance] = useState('')
  const [saving, setSaving] = useState(false)
  useEffect(() => {
    if (stored.data) {
      setS(stored.data)
      setTolerance((stored.data.reconciliation_tolerance_cents / 100).toFixed(2))
    }
  }, [stored.data])

  if (stored.isLoading) return <p className="p-4 text-sm text-muted-foreground">Loading client account settings…</p>
  if (stored.error || !s) return <p role="alert" className="p-4 text-sm text-red-700">{errorText(stored.error, 'Failed to load settings')}</p>

  async function save() {
    const cents = centsFromText(tolerance)
    if (cents === null) return void toast.error('Invalid tolerance')
    setSaving(true)
    try {
      const saved = await caApi.saveSettings({ ...s!, reconciliation_tolerance_cents: cents })
      queryClient.setQueryData(key, saved)
      toast.success('Settings saved')
    } catch (err) {
      toast.error(errorText(err, 'Failed to save settings'))
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="ca-settings">
      <div>
        <h1 className="text-2xl font-semibold">Client Account settings</h1>
        <p className="text-sm text-muted-foreground">Firm-wide defaults for client account reconciliation and exports.</p>
        <Link className="text-sm underline" to={`/tools/${TOOL_ID}`}>Back to accounts hub</Link>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Defaults</CardTitle><CardDescription>Applied to new cases and practice-wide views.</CardDescription></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ca-s-mode" label="Default mode">
            <Select id="ca-s-mode" value={s.default_mode} onChange={(e) => setS({ ...s, default_mode: e.target.value as CaSettings['default_mode'] })}><option value="quick">Quick</option><option value="full">Full</option></Select>
          </Field>
          <label className="flex items-center gap-2 text-sm"><input type="checkbox" checked={s.restrict_accounts_by_profile} onChange={(e) => setS({ ...s, restrict_accounts_by_profile: e.target.checked })} /> Restrict ledger by profile</label>
          <label className="flex items-center gap-2 text-sm"><input type="checkbox" checked={s.auto_attach_to_new_matters} onChange={(e) => setS({ ...s, auto_attach_to_new_matters: e.target.checked })} /> Auto-attach to new conveyancing cases</label>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Reconciliation</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ca-s-tolerance" label="Matching tolerance (€)"><Input id="ca-s-tolerance" inputMode="decimal" value={tolerance} onChange={(e) => setTolerance(e.target.value)} /></Field>
          <Field id="ca-s-overdue" label="Reconciliation overdue after (days)"><Input id="ca-s-overdue" type="number" min={0} value={s.recon_overdue_days} onChange={(e) => setS({ ...s, recon_overdue_days: Math.max(0, Math.trunc(Number(e.target.value) || 0)) })} /></Field>
          <Field id="ca-s-vat" label="Default VAT rate (%)"><Input id="ca-s-vat" type="number" step={0.1} min={0} max={100} value={s.default_vat_rate} onChange={(e) => setS({ ...s, default_vat_rate: Number(e.target.value) || 0 })} /></Field>
          <Field id="ca-s-vatno" label="VAT registration number"><Input id="ca-s-vatno" value={s.vat_registration_number ?? ''} onChange={(e) => setS({ ...s, vat_registration_number: e.target.value.trim() ? e.target.value : null })} /></Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Documents</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="ca-s-disclaimer" label="Disclaimer"><Textarea id="ca-s-disclaimer" rows={3} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} /></Field>
          <Field id="ca-s-recon" label="Reconciliation report template"><Textarea id="ca-s-recon" rows={4} value={s.reconciliation_template} onChange={(e) => setS({ ...s, reconciliation_template: e.target.value })} /></Field>
        </CardContent>
      </Card>
      <Button onClick={() => void save()} disabled={saving}>{saving ? 'Saving…' : 'Save settings'}</Button>
    </div>
  )
}
