// The will drafter's settings at /will-drafter/settings: the default
// workspace mode, attaching to new cases, who sees the archive and the
// disclaimer text. The fields it does not show (the tool's own export folder,
// the permissions) go back with a save as they were read.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { DisclaimerBanner, toastFailure } from '../tool/templates'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Select, Textarea } from '../ui/input'
import { Switch } from '../ui/switch'
import type { WdMode, WdSettings } from './records'
import { modeOptions } from './model'
import type { DraftingTool } from './DraftContext'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { SettingsReadFailed } from '../tool/SettingsReadFailed'

export const settingsKey = (toolId: string) => [toolId, 'settings']

export default function DraftSettingsPage({ tool }: { tool: DraftingTool }) {
  const queryClient = useQueryClient()
  const stored = useQuery({ queryKey: settingsKey(tool.id), queryFn: tool.api.getSettings, ...readEachOpening })
  const [s, setS] = useState<WdSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => { if (opened && !s) setS(opened) }, [opened, s])
  // A failed read is told with the back end's words and can be tried again;
  // the page never offers a form of defaults whose save would overwrite the firm's own.
  useReadFailureToast(stored, 'Failed to load settings', 'reason')
  if (stored.isError && !s) return <SettingsReadFailed error={stored.error} onRetry={() => void stored.refetch()} testId={`${tool.idPrefix}-settings-unread`} />
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const saved = await tool.api.saveSettings(sent)
      queryClient.setQueryData(settingsKey(tool.id), saved)
      setS(answerUnlessEdited<WdSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      toastFailure(err, 'Save failed')
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="wd-settings">
      <DisclaimerBanner text={s.disclaimer_text} defaultText={tool.disclaimer} />
      <Card>
        <CardHeader><CardTitle className="text-lg">{tool.settingsTitle ?? `${tool.name} settings`}</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <Field id="wd-s-mode" label="Default workspace mode">
            <Select id="wd-s-mode" value={s.default_mode} onChange={(e) => setS({ ...s, default_mode: e.target.value as WdMode })}>
              {modeOptions.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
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
          <Field id="wd-s-disclaimer" label="Disclaimer text">
            <Textarea id="wd-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
          </Field>
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
        </CardContent>
      </Card>
    </div>
  )
}
