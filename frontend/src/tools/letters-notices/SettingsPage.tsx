// The letters settings at /letters-notices/settings. Three fields are edited
// here; every other field goes back as it was loaded. Nothing is saved until
// "Save settings" is pressed.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Label, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { lettersApi, type LngSettings } from './api'
import { LettersDisclaimer } from './parts'
import { failToast } from '../../lib/failToast'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { SettingsReadFailed } from '../../components/tool/SettingsReadFailed'

export default function SettingsPage() {
  const [settings, setSettings] = useState<LngSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const [loadError, setLoadError] = useState<unknown>(null)
  const [reads, setReads] = useState(0)
  useEffect(() => {
    let live = true
    lettersApi.getSettings().then((s) => {
      if (live) setSettings(s)
    }, (err: unknown) => {
      if (live) setLoadError(err ?? 'The settings could not be read.')
    })
    return () => {
      live = false
    }
  }, [reads])
  // A read that failed is told with its reason, never left as "Loading…".
  if (!settings && loadError) {
    return <SettingsReadFailed error={loadError} onRetry={() => { setLoadError(null); setReads((n) => n + 1) }} testId="lng-settings" />
  }
  if (!settings) return <p className="p-4 text-sm text-muted-foreground">Loading…</p>

  const edit = <K extends keyof LngSettings>(key: K, value: LngSettings[K]) => setSettings({ ...settings, [key]: value })

  async function save() {
    if (!settings) return
    setSaving(true)
    try {
      const sent = settings
      const saved = await lettersApi.saveSettings(sent)
      // Typed while the save ran: kept, and sent by the next save.
      setSettings(answerUnlessEdited<LngSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      failToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="mx-auto max-w-2xl space-y-4 p-4" data-testid="lng-settings">
      <LettersDisclaimer text={settings.disclaimer_text} />
      <Card>
        <CardHeader><CardTitle className="text-base">Letters &amp; Notices settings</CardTitle></CardHeader>
        <CardContent className="space-y-4">
          <div className="flex items-center justify-between gap-4">
            <Label htmlFor="lng-auto-attach">Auto-attach to new cases</Label>
            <Switch id="lng-auto-attach" checked={settings.auto_attach_to_new_matters} onCheckedChange={(v) => edit('auto_attach_to_new_matters', v)} />
          </div>
          <div className="flex items-center justify-between gap-4">
            <Label htmlFor="lng-restrict-archive">Restrict archive by profile</Label>
            <Switch id="lng-restrict-archive" checked={settings.restrict_archive_by_profile} onCheckedChange={(v) => edit('restrict_archive_by_profile', v)} />
          </div>
          <div className="space-y-1">
            <Label htmlFor="lng-disclaimer">Disclaimer text</Label>
            <Textarea id="lng-disclaimer" rows={4} value={settings.disclaimer_text} onChange={(e) => edit('disclaimer_text', e.target.value)} />
          </div>
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
        </CardContent>
      </Card>
    </div>
  )
}
