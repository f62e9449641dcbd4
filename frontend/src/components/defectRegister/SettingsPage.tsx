// A register tool's settings at /<tool>/settings: detection on import, the
// default export folder (kept as typed, an emptied field none) and the
// disclaimer its documents carry. The record's other fields go back as they
// were loaded.
import { useEffect, useState } from 'react'
import { Link } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Textarea } from '../ui/input'
import { Switch } from '../ui/switch'
import type { DefectRegisterKit } from './kit'
import { Disclaimer, useRegisterSettings } from './parts'
import type { RegisterSettings } from './types'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readSinceOpening } from '../../lib/readOnOpening'
import { SettingsReadFailed } from '../tool/SettingsReadFailed'

export function RegisterSettingsPage({ kit, title }: { kit: DefectRegisterKit; title: string }) {
  const queryClient = useQueryClient()
  const stored = useRegisterSettings(kit, { fresh: true })
  const [s, setS] = useState<RegisterSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => { if (opened && !s) setS(opened) }, [opened, s])
  // A read that failed is told with its reason and can be tried again.
  if (!s && stored.error && !stored.isFetching) {
    return <SettingsReadFailed error={stored.error} onRetry={() => void stored.refetch()} testId={`${kit.mark}-settings`} />
  }
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const saved = await kit.api.saveSettings(sent)
      queryClient.setQueryData([`${kit.mark}-settings`], saved)
      setS(answerUnlessEdited<RegisterSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      kit.fail('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  const id = (part: string) => `${kit.mark}-s-${part}`
  return (
    <div className="space-y-4 p-4" data-testid={`${kit.mark}-settings`}>
      <Disclaimer kit={kit} text={s.disclaimer_text} />
      <Card>
        <CardHeader><CardTitle className="text-lg">{title}</CardTitle></CardHeader>
        <CardContent className="space-y-3">
          <div className="flex items-center gap-2 text-sm">
            <Switch checked={s.auto_detect_enabled} onCheckedChange={(v) => setS({ ...s, auto_detect_enabled: v })} label="Auto-detect defects on context import" />
            <span>Auto-detect defects on context import</span>
          </div>
          <Field id={id('folder')} label="Default exports folder">
            <Input id={id('folder')} placeholder="Optional — uses the firm's export folder" value={s.default_exports_path ?? ''}
              onChange={(e) => setS({ ...s, default_exports_path: e.target.value === '' ? null : e.target.value })} />
          </Field>
          <Field id={id('disclaimer')} label="Disclaimer text">
            <Textarea id={id('disclaimer')} rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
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
