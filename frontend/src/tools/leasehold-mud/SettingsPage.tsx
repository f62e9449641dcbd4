// The tool's settings at /leasehold-mud/settings: the default workspace mode,
// attaching to new cases, who sees the archive and the disclaimer text.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { DisclaimerBanner } from '../../components/tool/templates'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { lmudApi, type LmudMode, type LmudSettings } from './api'
import { BUILTIN_DISCLAIMER, modes } from './model'
import { fixedToast } from '../../lib/failToast'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { SettingsReadFailed } from '../../components/tool/SettingsReadFailed'

export const settingsKey = ['leasehold-mud', 'settings']

export default function SettingsPage() {
  const queryClient = useQueryClient()
  const stored = useQuery({ queryKey: settingsKey, queryFn: lmudApi.getSettings, ...readEachOpening })
  const [s, setS] = useState<LmudSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => { if (opened && !s) setS(opened) }, [opened, s])
  // A read that failed is told, never left as "Loading…".
  if (!s && stored.error && !stored.isFetching) {
    // In the tool's own words alone, as every leasehold failure is told.
    return <SettingsReadFailed error={stored.error} onRetry={() => void stored.refetch()} testId="lmud-settings" withReason={false} />
  }
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const saved = await lmudApi.saveSettings(sent)
      queryClient.setQueryData(settingsKey, saved)
      setS(answerUnlessEdited<LmudSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      fixedToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="lmud-settings">
      <DisclaimerBanner text={s.disclaimer_text} defaultText={BUILTIN_DISCLAIMER} />
      <Card>
        <CardHeader><CardTitle className="text-lg">Leasehold & MUD settings</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="lmud-s-mode" label="Default workspace mode">
            <Select id="lmud-s-mode" value={s.default_mode} onChange={(e) => setS({ ...s, default_mode: e.target.value as LmudMode })}>
              {modes.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          <label className="flex items-center gap-2 text-sm">
            <Switch checked={s.auto_attach_to_new_matters} onCheckedChange={(v) => setS({ ...s, auto_attach_to_new_matters: v })} label="Auto-attach to new cases" />
            <span>Auto-attach to new cases</span>
          </label>
          <label className="flex items-center gap-2 text-sm">
            <Switch checked={s.restrict_archive_by_profile} onCheckedChange={(v) => setS({ ...s, restrict_archive_by_profile: v })} label="Restrict archive by profile" />
            <span>Restrict archive by profile</span>
          </label>
          <Field id="lmud-s-disclaimer" label="Disclaimer text">
            <Textarea id="lmud-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
          </Field>
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
        </CardContent>
      </Card>
    </div>
  )
}
