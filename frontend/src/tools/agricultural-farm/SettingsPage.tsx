// The farm tool's settings at /agricultural-farm/settings: detection on
// import, the default export folder and the disclaimer its documents carry.
// The record's other fields go back as they were loaded.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { failToast } from '../../lib/failToast'
import { aftApi, type AftSettings } from './api'
import { useAftSettings } from './parts'

export default function SettingsPage() {
  const queryClient = useQueryClient()
  const stored = useAftSettings()
  const [s, setS] = useState<AftSettings | null>(null)
  const [saving, setSaving] = useState(false)
  useEffect(() => { if (stored.data) setS(stored.data) }, [stored.data])
  if (!s) return <p className="p-4 text-sm text-muted-foreground">{stored.error ? 'Failed to load settings' : 'Loading…'}</p>

  async function save() {
    setSaving(true)
    try {
      const saved = await aftApi.saveSettings(s!)
      queryClient.setQueryData(['aft-settings'], saved)
      setS(saved)
      toast.success('Settings saved')
    } catch (err) {
      failToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="aft-settings">
      <LegalDisclaimer text={s.disclaimer_text} />
      <Card>
        <CardHeader><CardTitle className="text-lg">Agricultural Land &amp; Farm Transactions settings</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex items-center gap-2 text-sm">
            <Switch checked={s.auto_detect_enabled} onCheckedChange={(v) => setS({ ...s, auto_detect_enabled: v })} label="Auto-detect defects on context import" />
            <span>Auto-detect defects on context import</span>
          </div>
          <Field id="aft-s-folder" label="Default exports folder">
            <Input id="aft-s-folder" placeholder="Optional — uses the firm's export folder" value={s.default_exports_path ?? ''}
              onChange={(e) => setS({ ...s, default_exports_path: e.target.value === '' ? null : e.target.value })} />
          </Field>
          <Field id="aft-s-disclaimer" label="Disclaimer text">
            <Textarea id="aft-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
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
