// The register's firm-wide settings at /undertakings-register/settings. Only
// the master profile sees the switch that scopes the register by profile.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { failToast } from '../../lib/failToast'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useSession } from '../../providers/ProfileProvider'
import { urApi, type UrSettings } from './api'
import { TOOL_ID } from './model'
import { SettingsReadFailed } from '../../components/tool/SettingsReadFailed'

export default function SettingsPage() {
  const session = useSession()
  const queryClient = useQueryClient()
  const stored = useQuery({ queryKey: ['undertakings-register-settings'], queryFn: urApi.getSettings, ...readEachOpening })
  const [s, setS] = useState<UrSettings | null>(null)
  const [saving, setSaving] = useState(false)
  // The form starts from the copy read on opening; after that only its own save's answer replaces it.
  const opened = readSinceOpening(stored)
  useEffect(() => { if (opened && !s) setS(opened) }, [opened, s])

  // A read that failed is told with its reason and can be tried again.
  if (!s && stored.error && !stored.isFetching) {
    return <SettingsReadFailed error={stored.error} onRetry={() => void stored.refetch()} testId="ur-settings" />
  }
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading undertakings settings…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const saved = await urApi.saveSettings(sent)
      queryClient.setQueryData(['undertakings-register-settings'], saved)
      // Typed while the save ran: kept, and sent by the next save.
      setS(answerUnlessEdited<UrSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      failToast('Failed to save settings', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="ur-settings">
      <div>
        <h1 className="text-2xl font-semibold">Undertakings Register settings</h1>
        <p className="text-sm text-muted-foreground">Firm-wide defaults for the undertakings register and tracker.</p>
        <Link className="text-sm underline" to={`/tools/${TOOL_ID}`}>Back to register hub</Link>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Defaults</CardTitle><CardDescription>Applied when creating new undertakings cases.</CardDescription></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ur-s-mode" label="Default mode">
            <Select id="ur-s-mode" value={s.default_mode} onChange={(e) => setS({ ...s, default_mode: e.target.value as UrSettings['default_mode'] })}>
              <option value="quick">Quick</option><option value="full">Full</option>
            </Select>
          </Field>
          <Field id="ur-s-folder" label="Export folder path">
            <Input id="ur-s-folder" placeholder="Optional — uses default exports folder" value={s.export_folder_path ?? ''} onChange={(e) => setS({ ...s, export_folder_path: e.target.value || null })} />
          </Field>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Register visibility</CardTitle><CardDescription>Control whether solicitors see only their own cases on the practice register.</CardDescription></CardHeader>
        <CardContent>
          {session?.isMaster ? (
            <label className="flex items-start gap-3 text-sm">
              <Switch checked={s.restrict_register_by_profile} onCheckedChange={(v) => setS({ ...s, restrict_register_by_profile: v })} label="Restrict register by profile" />
              <span><span className="font-medium">Restrict register by profile</span><br />
                <span className="text-muted-foreground">When enabled, each solicitor sees only undertakings on cases they own. When disabled, all solicitors see the full firm register.</span></span>
            </label>
          ) : (
            <p className="text-sm text-muted-foreground">Register visibility is configured by the master profile. Contact your practice administrator to change profile scoping.</p>
          )}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Templates &amp; disclaimers</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="ur-s-disclaimer" label="Disclaimer text"><Textarea id="ur-s-disclaimer" value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} /></Field>
          <Field id="ur-s-chase" label="Chase letter template"><Textarea id="ur-s-chase" rows={6} value={s.chase_letter_template} onChange={(e) => setS({ ...s, chase_letter_template: e.target.value })} /></Field>
          <Field id="ur-s-register" label="Register export template"><Textarea id="ur-s-register" rows={6} value={s.register_export_template} onChange={(e) => setS({ ...s, register_export_template: e.target.value })} /></Field>
        </CardContent>
      </Card>
      <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
    </div>
  )
}
