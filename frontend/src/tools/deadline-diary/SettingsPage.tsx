// The diary's firm-wide settings at /deadline-diary/settings, with the court
// vacation presets. Only the master profile sees the switch that restricts
// the diary by profile (the back end refuses anyone else changing it).
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { useSession } from '../../providers/ProfileProvider'
import { ddApi, type DdSettings } from './api'
import { DISCLAIMER, formatOffsets, parseOffsets, TOOL_ID } from './model'
import { SettingsUnread, SwitchRow } from './Pieces'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { errorText } from '../../lib/errorText'
import { failToast, fixedToast } from '../../lib/failToast'

export default function SettingsPage() {
  const session = useSession()
  const [s, setS] = useState<DdSettings | null>(null)
  const [loading, setLoading] = useState(true)
  const [saving, setSaving] = useState(false)
  // A preset is applied by its own command, which stores the vacation days
  // beside the rest: one write at a time, so the form's save never sends
  // the days from before a preset back over it.
  const [applying, setApplying] = useState(false)
  const [offsets, setOffsets] = useState('')
  // A read that failed is said on the page, with a way to read again: the
  // page never goes on claiming to load a record that will not come.
  const [failure, setFailure] = useState<string | null>(null)
  const [attempt, setAttempt] = useState(0)

  useEffect(() => {
    let live = true
    setLoading(true)
    setFailure(null)
    ddApi.getSettings()
      .then((got) => { if (live) { setS(got); setOffsets(formatOffsets(got.default_reminder_offsets)) } })
      .catch((err) => {
        if (live) setFailure(errorText(err, 'The settings could not be read.'))
        // The reason is on the page itself; the toast says the page's words.
        fixedToast('Failed to load settings', err, { ownErrors: true })
      })
      .finally(() => { if (live) setLoading(false) })
    return () => { live = false }
  }, [attempt])

  if (!loading && !s && failure !== null) {
    return <SettingsUnread className="p-4" reason={failure} onRetry={() => setAttempt((n) => n + 1)} />
  }
  if (loading || !s) return <p className="p-4 text-sm text-muted-foreground">Loading deadline diary settings…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const sentOffsets = offsets
      const saved = await ddApi.saveSettings({ ...sent, default_reminder_offsets: parseOffsets(sentOffsets, sent.default_reminder_offsets) })
      setS(answerUnlessEdited<DdSettings | null>(sent, saved))
      setOffsets(answerUnlessEdited(sentOffsets, formatOffsets(saved.default_reminder_offsets)))
      toast.success('Settings saved')
    } catch (err) {
      // A save is refused for what was typed (an exports folder inside the
      // program's data folder), so the reason stays beneath the page's words.
      failToast('Failed to save settings', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="dd-settings">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h1 className="text-2xl font-semibold">Deadline & Diary settings</h1>
          <p className="text-sm text-muted-foreground">Firm-wide defaults for the deadline and diary tracker.</p>
        </div>
        <Link className="rounded-md border px-3 py-2 text-sm" to={`/tools/${TOOL_ID}`}>Back to diary hub</Link>
      </div>
      <p className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">{DISCLAIMER}</p>
      <Card>
        <CardHeader><CardTitle className="text-base">Defaults</CardTitle><CardDescription>Applied when creating new deadline diary cases.</CardDescription></CardHeader>
        <CardContent className="space-y-3">
          <SwitchRow id="dd-s-attach" label="Auto-attach to new cases" hint="Automatically attach the deadline diary when creating new cases."
            checked={s.auto_attach_to_new_matters} onChange={(v) => setS({ ...s, auto_attach_to_new_matters: v })} />
          <Field id="dd-s-offsets" label="Default reminder offsets (days, comma-separated)">
            <Input id="dd-s-offsets" placeholder="7, 3, 1" value={offsets} onChange={(e) => setOffsets(e.target.value)} />
          </Field>
          <Field id="dd-s-exports" label="Default exports path">
            <Input id="dd-s-exports" placeholder="Optional — uses default exports folder" value={s.default_exports_path ?? ''}
              onChange={(e) => setS({ ...s, default_exports_path: e.target.value === '' ? null : e.target.value })} />
          </Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Diary visibility</CardTitle><CardDescription>Control whether solicitors see only their own cases on the firm diary.</CardDescription></CardHeader>
        <CardContent>
          {session?.isMaster ? (
            <SwitchRow id="dd-s-restrict" label="Restrict diary by profile"
              hint="When enabled, each solicitor sees only deadlines on cases they own. When disabled, all solicitors see the full firm diary."
              checked={s.restrict_diary_by_profile} onChange={(v) => setS({ ...s, restrict_diary_by_profile: v })} />
          ) : (
            <p className="text-sm text-muted-foreground">Diary visibility is configured by the master profile. Contact your practice administrator to change profile scoping.</p>
          )}
        </CardContent>
      </Card>
      <VacationCard days={s.court_vacation_days} busy={saving} onRunning={setApplying}
        onDays={(days) => setS((cur) => cur && { ...cur, court_vacation_days: days })} />
      <Card>
        <CardHeader><CardTitle className="text-base">External calendar (Google / Outlook)</CardTitle>
          <CardDescription>Use RFC 5545 <strong>.ics</strong> export from the Calendar page to merge firm deadlines into Google Calendar or Outlook. Live two-way API sync is not enabled yet — re-export and import after major diary changes.</CardDescription>
        </CardHeader>
        <CardContent className="space-y-3">
          <div className="rounded-md border p-3 text-sm">
            <p className="font-medium">Recommended workflow</p>
            <ol className="list-decimal pl-5">
              <li>Open Calendar → Export for Google</li>
              <li>Google Calendar → Settings → Import &amp; export → Import the .ics file</li>
              <li>Import into a dedicated “Tollbrae” calendar for clean merges</li>
            </ol>
          </div>
          {/* Dimmed in colour, not by transparency, so the notes stay readable. */}
          <div className="text-muted-foreground"><SwitchRow id="dd-s-outlook" label="Outlook live sync" hint="Continuous Graph sync — coming later. Use .ics import for now." checked={s.outlook_sync_enabled} onChange={() => {}} disabled /></div>
          <div className="text-muted-foreground"><SwitchRow id="dd-s-google" label="Google live sync" hint="Continuous Google Calendar API sync — coming later. Use Export for Google." checked={s.google_sync_enabled} onChange={() => {}} disabled /></div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Templates & disclaimers</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="dd-s-disclaimer" label="Disclaimer text"><Textarea id="dd-s-disclaimer" rows={3} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} /></Field>
          <Field id="dd-s-summary" label="Summary report template"><Textarea id="dd-s-summary" rows={5} value={s.summary_report_template} onChange={(e) => setS({ ...s, summary_report_template: e.target.value })} /></Field>
          <Field id="dd-s-chase" label="Chase letter template"><Textarea id="dd-s-chase" rows={5} value={s.chase_letter_template} onChange={(e) => setS({ ...s, chase_letter_template: e.target.value })} /></Field>
          <Field id="dd-s-critical" label="Critical path report template"><Textarea id="dd-s-critical" rows={5} value={s.critical_path_template} onChange={(e) => setS({ ...s, critical_path_template: e.target.value })} /></Field>
        </CardContent>
      </Card>
      <Button disabled={saving || applying} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
    </div>
  )
}

// The preset's answer brings in its days alone: what is typed in the form stays.
function VacationCard({ days, busy, onRunning, onDays }: { days: DdSettings['court_vacation_days']; busy: boolean; onRunning: (on: boolean) => void; onDays: (days: DdSettings['court_vacation_days']) => void }) {
  const presets = useQuery({ queryKey: ['deadline-diary-vacation-presets'], queryFn: ddApi.listVacationPresets, retry: false, staleTime: Infinity })
  const [running, setRunning] = useState<string | null>(null)
  const year = new Date().getFullYear()
  async function run(key: string, apply: boolean) {
    setRunning(key)
    onRunning(true)
    try {
      const saved = apply ? await ddApi.applyVacationPreset(key, year) : await ddApi.removeVacationPreset(key)
      onDays(saved.court_vacation_days)
      toast.success(apply ? `Applied ${key} vacation preset for ${year}` : `Removed ${key} vacation days`)
    } catch (err) {
      // A preset sends only its key and this year: nothing typed to correct.
      fixedToast(apply ? 'Failed to apply preset' : 'Failed to remove preset', err, { ownErrors: true })
    } finally {
      setRunning(null)
      onRunning(false)
    }
  }
  return (
    <Card>
      <CardHeader><CardTitle className="text-base">Irish court vacation days</CardTitle>
        <CardDescription>Apply Law Society / Courts Service vacation presets to the firm diary calendar. Export deadlines to Outlook or Google via ICS on the Export tab.</CardDescription></CardHeader>
      <CardContent className="space-y-3">
        <div className="grid gap-2 sm:grid-cols-3">
          {(presets.data ?? []).map((p) => (
            <div key={p.key} className="rounded-md border p-3 text-sm" data-testid={`dd-preset-${p.key}`}>
              <p className="font-medium">{p.label}</p>
              <p className="text-xs text-muted-foreground">{p.description}</p>
              <div className="mt-2 flex gap-2">
                <Button size="sm" disabled={busy || running !== null} onClick={() => void run(p.key, true)}>{running === p.key ? 'Applying…' : `Apply ${year}`}</Button>
                {days.some((d) => d.preset_key === p.key) && <Button size="sm" variant="outline" disabled={busy || running !== null} onClick={() => void run(p.key, false)}>Remove</Button>}
              </div>
            </div>
          ))}
        </div>
        {days.length > 0 && <p className="text-sm">{days.length} court vacation day(s) configured.</p>}
      </CardContent>
    </Card>
  )
}
