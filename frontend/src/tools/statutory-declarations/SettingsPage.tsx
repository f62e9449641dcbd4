// The declarations tool's firm-wide settings at
// /statutory-declarations/settings: the switches, the jurat merged into new
// declarations and the disclaimer their documents end with. Only the master
// profile may change who sees whose declarations in the archive.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { LegalDisclaimer } from '../../components/common'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { readEachOpening, readSinceOpening } from '../../lib/readOnOpening'
import { useSession } from '../../providers/ProfileProvider'
import { sdaApi, SETTINGS_QUERY_KEY, type SdaSettings } from './api'
import { AFFIDAVIT_JURAT, declarationWords } from './rules'

export default function SettingsPage() {
  const session = useSession()
  const queryClient = useQueryClient()
  const stored = useQuery({ queryKey: SETTINGS_QUERY_KEY, queryFn: sdaApi.getSettings, ...readEachOpening })
  const [s, setS] = useState<SdaSettings | null>(null)
  const [saving, setSaving] = useState(false)
  const opened = readSinceOpening(stored)
  useEffect(() => { if (opened && !s) setS(opened) }, [opened, s])

  if (stored.error) return <p className="p-4 text-sm text-red-700">{errorText(stored.error, 'Failed to load')}</p>
  if (!s) return <p className="p-4 text-sm text-muted-foreground">Loading…</p>

  async function save() {
    setSaving(true)
    try {
      const sent = s!
      const saved = await sdaApi.saveSettings(sent)
      queryClient.setQueryData(SETTINGS_QUERY_KEY, saved)
      setS(answerUnlessEdited<SdaSettings | null>(sent, saved))
      toast.success('Settings saved')
    } catch (err) {
      failToast('Save failed', err, declarationWords.failWording)
    } finally {
      setSaving(false)
    }
  }

  return (
    <div className="space-y-4 p-4" data-testid="sda-settings">
      <LegalDisclaimer text={s.disclaimer_text} variant="compact" />
      <Card>
        <CardHeader><CardTitle className="text-base">Statutory Declarations &amp; Affidavits settings</CardTitle></CardHeader>
        <CardContent className="space-y-4">
          <label className="flex items-center gap-3 text-sm">
            <Switch checked={s.auto_attach_to_new_matters} onCheckedChange={(v) => setS({ ...s, auto_attach_to_new_matters: v })} label="Auto-attach to new cases" />
            <span>Auto-attach to new cases</span>
          </label>
          <label className="flex items-center gap-3 text-sm">
            <Switch
              checked={s.restrict_archive_by_profile}
              disabled={!session?.isMaster}
              onCheckedChange={(v) => setS({ ...s, restrict_archive_by_profile: v })}
              label="Restrict archive by profile"
            />
            <span>
              Restrict archive by profile
              {!session?.isMaster && <span className="block text-xs text-muted-foreground">Only the master profile can change this.</span>}
            </span>
          </label>
          <Field id="sda-s-jurat" label="Default jurat text">
            <Textarea
              id="sda-s-jurat"
              aria-describedby="sda-s-jurat-help"
              rows={3}
              placeholder="Declared before me by the above-named declarant…"
              value={s.default_jurat_text}
              onChange={(e) => setS({ ...s, default_jurat_text: e.target.value })}
            />
          </Field>
          <p id="sda-s-jurat-help" className="-mt-2 text-xs text-muted-foreground">
            Merged into the {'{{jurat}}'} placeholder on new statutory declarations. Affidavits are sworn and always use “{AFFIDAVIT_JURAT}”
          </p>
          <Field id="sda-s-disclaimer" label="Disclaimer text">
            <Textarea id="sda-s-disclaimer" rows={4} value={s.disclaimer_text} onChange={(e) => setS({ ...s, disclaimer_text: e.target.value })} />
          </Field>
        </CardContent>
      </Card>
      <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save settings'}</Button>
    </div>
  )
}
