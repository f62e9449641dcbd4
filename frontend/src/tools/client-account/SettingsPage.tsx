// The client account's firm-wide settings at /client-account/settings. The
// number boxes keep what is typed and are read only on "Save settings"; the
// document templates and permissions are not edited here and go back as read.
import { blankAsNull } from '../../lib/blankAsNull'
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { errorText } from '../../lib/errorText'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { caApi, type CaSettings } from './api'
import { settingsKey as key } from './panels'
import { TOOL_ID, defaultCaDisclaimer, overdueDaysFromText, rateFromText, wholeFromText } from './model'
import { SettingsReadFailed } from '../../components/tool/SettingsReadFailed'


interface Numbers {
  vat: string
  interest: string
  tolerance: string
  overdue: string
}

const numbersOf = (s: CaSettings): Numbers => ({
  vat: String(s.default_vat_rate),
  interest: String(s.interest_rate_annual),
  tolerance: String(s.reconciliation_tolerance_cents),
  overdue: String(s.recon_overdue_days),
})

/** The record as it is saved: the typed numbers read, emptied optional texts as
 *  nothing; or, when a whole-number box holds a fraction or more than the
 *  setting can hold, what to tell the user. */
function settingsToSave(s: CaSettings, n: Numbers): CaSettings | { refused: string } {
  const tolerance = wholeFromText(n.tolerance)
  if (tolerance === null) return { refused: 'Tolerance (cents) must be a whole number of cents.' }
  const overdue = overdueDaysFromText(n.overdue)
  if (overdue === 'fraction') return { refused: 'Recon overdue (days) must be a whole number of days.' }
  if (overdue === 'too_many') return { refused: 'Recon overdue (days) must be at most 2,147,483,647 days.' }
  return {
    ...s,
    default_vat_rate: rateFromText(n.vat),
    interest_rate_annual: rateFromText(n.interest),
    reconciliation_tolerance_cents: tolerance,
    recon_overdue_days: overdue,
    vat_registration_number: blankAsNull(s.vat_registration_number),
    default_exports_path: blankAsNull(s.default_exports_path),
  }
}

export default function SettingsPage() {
  const stored = useQuery({ queryKey: key, queryFn: caApi.getSettings, ...readEachOpening })
  const queryClient = useQueryClient()
  const [s, setS] = useState<CaSettings | null>(null)
  const [n, setN] = useState<Numbers>({ vat: '', interest: '', tolerance: '', overdue: '' })
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => {
    if (opened && !s) {
      setS(opened)
      setN(numbersOf(opened))
    }
  }, [opened, s])
  // The page says why in its body too; the toast is every failure's one place.
  useEffect(() => {
    if (stored.error) toast.error(errorText(stored.error, 'Failed to load settings'))
  }, [stored.error])

  // A read that failed is told with its reason and can be tried again.
  if (!s && stored.error && !stored.isFetching) {
    return <SettingsReadFailed error={stored.error} onRetry={() => void stored.refetch()} testId="ca-settings" />
  }
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading client account settings…</p>

  async function save() {
    const sent = s!
    const sentNumbers = n
    const record = settingsToSave(sent, sentNumbers)
    // Nothing is saved while a box holds a figure the settings cannot keep as typed.
    if ('refused' in record) {
      toast.error(record.refused)
      return
    }
    setSaving(true)
    try {
      const saved = await caApi.saveSettings(record)
      queryClient.setQueryData(key, saved)
      setS(answerUnlessEdited<CaSettings | null>(sent, saved))
      setN(answerUnlessEdited(sentNumbers, numbersOf(saved)))
      toast.success('Settings saved')
    } catch (err) {
      toast.error(errorText(err, 'Failed to save settings'))
    } finally {
      setSaving(false)
    }
  }

  const number = (k: keyof Numbers) => (e: React.ChangeEvent<HTMLInputElement>) => { const v = e.target.value; setN((c) => ({ ...c, [k]: v })) }
  return (
    <div className="space-y-4 p-4" data-testid="ca-settings">
      <div>
        <h1 className="text-2xl font-semibold">Client Account settings</h1>
        <p className="text-sm text-muted-foreground">Firm-wide defaults for client account reconciliation and exports.</p>
        <Link className="text-sm underline" to={`/tools/${TOOL_ID}`}>Back to accounts hub</Link>
      </div>
      <LegalDisclaimer text={s.disclaimer_text.trim() ? s.disclaimer_text : defaultCaDisclaimer} />
      <Card>
        <CardHeader><CardTitle className="text-base">Defaults</CardTitle><CardDescription>Applied to new cases and practice-wide views</CardDescription></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ca-s-mode" label="Default mode">
            <Select id="ca-s-mode" value={s.default_mode} onChange={(e) => setS({ ...s, default_mode: e.target.value as CaSettings['default_mode'] })}><option value="quick">Quick</option><option value="full">Full</option></Select>
          </Field>
          <div className="space-y-2">
            <label htmlFor="ca-s-restrict" className="flex items-center gap-2 text-sm"><Switch id="ca-s-restrict" checked={s.restrict_accounts_by_profile} onCheckedChange={(v) => setS({ ...s, restrict_accounts_by_profile: v })} /> Restrict ledger by profile</label>
            <label htmlFor="ca-s-attach" className="flex items-center gap-2 text-sm"><Switch id="ca-s-attach" checked={s.auto_attach_to_new_matters} onCheckedChange={(v) => setS({ ...s, auto_attach_to_new_matters: v })} /> Auto-attach to new conveyancing cases</label>
          </div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">VAT &amp; interest</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ca-s-vat" label="Default VAT rate (%)"><Input id="ca-s-vat" type="number" step={0.1} value={n.vat} onChange={number('vat')} /></Field>
          <Field id="ca-s-vatno" label="VAT registration number"><Input id="ca-s-vatno" value={s.vat_registration_number ?? ''} onChange={(e) => setS({ ...s, vat_registration_number: e.target.value })} /></Field>
          <label htmlFor="ca-s-interest-on" className="flex items-center gap-2 text-sm"><Switch id="ca-s-interest-on" checked={s.interest_enabled} onCheckedChange={(v) => setS({ ...s, interest_enabled: v })} /> Interest accrual enabled</label>
          <Field id="ca-s-interest" label="Annual interest rate (%)"><Input id="ca-s-interest" type="number" step={0.01} value={n.interest} onChange={number('interest')} /></Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Reconciliation</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ca-s-tolerance" label="Tolerance (cents)"><Input id="ca-s-tolerance" type="number" step={1} value={n.tolerance} onChange={number('tolerance')} /></Field>
          <Field id="ca-s-overdue" label="Recon overdue (days)"><Input id="ca-s-overdue" type="number" step={1} value={n.overdue} onChange={number('overdue')} /></Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Disclaimer &amp; exports</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="ca-s-disclaimer" label="Disclaimer text"><Textarea id="ca-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} /></Field>
          <Field id="ca-s-exports" label="Default exports path"><Input id="ca-s-exports" placeholder="Leave blank for app default" value={s.default_exports_path ?? ''} onChange={(e) => setS({ ...s, default_exports_path: e.target.value })} /></Field>
        </CardContent>
      </Card>
      <Button onClick={() => void save()} disabled={saving}>{saving ? 'Saving…' : 'Save settings'}</Button>
    </div>
  )
}
