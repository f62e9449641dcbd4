// The tool's settings at /title-defects-resolver/settings: detection on
// import, the default export folder and the disclaimer its documents carry.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { tdrApi, type TdrSettings } from './api'
import { useTdrSettings } from './OverviewTab'
import { Disclaimer, failToast } from './parts'

export default function SettingsPage() {
  const queryClient = useQueryClient()
  const stored = useTdrSettings()
  const [s, setS] = useState<TdrSettings | null>(null)
  const [saving, setSaving] = useState(false)
  useEffect(() => { if (stored.data) setS(stored.data) }, [stored.data])
  if (!s) return <p className="p-4 text-sm text-muted-foreground">{stored.error ? 'Failed to load settings' : 'Loading…'}</p>

  async function save() {
    setSaving(true)
    try {
      const saved = await tdrApi.saveSettings({ ...s!, updated_at: new Date().toISOString() })
      queryClient.setQueryData(['tdr-settings'], saved)
      toast.success('Settings saved')
    } catch (err) {
      failToast(err, 'Save failed')
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="tdr-settings">
      <Disclaimer text={s.disclaimer_text} />
      <Card>
        <CardHeader><CardTitle className="text-lg">Title Defects Resolver settings</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex items-center gap-2 text-sm">
            <Switch checked={s.auto_detect_enabled} onCheckedChange={(v) => setS({ ...s, auto_detect_enabled: v })} label="Auto-detect defects on context import" />
            <span>Auto-detect defects on context import</span>
          </div>
          <Field id="tdr-s-folder" label="Default exports folder">
            <Input id="tdr-s-folder" placeholder="Optional — uses the firm's export folder" value={s.default_exports_path ?? ''} onChange={(e) => setS({ ...s, default_exports_path: e.target.value.trim() ? e.target.value : null })} />
          </Field>
          <Field id="tdr-s-disclaimer" label="Disclaimer text">
            <Textarea id="tdr-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
          </Field>
          <div className="flex flex-wrap items-center gap-3">
            <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
            <Link className="text-sm underline" to="/settings">App settings</Link>
          </div>
        </CardContent>
      </Card>
    </div>
  )
}
