// What the register's overview says of the matter's property and of detection
// on import, the same for every register tool. The address and folios are the
// matter's own (its case profile), not the register's record, so what the
// overview shows is what every tool of the matter reads; the switch is the
// tool's setting, which its detection on import obeys.
import { useQueryClient } from '@tanstack/react-query'
import { Switch } from '../ui/switch'
import { useMatter } from '../../lib/matterQueries'
import type { DefectRegisterKit } from './kit'
import { useRegisterSettings } from './parts'

export function useMatterProperty(matterId: string) {
  const profile = useMatter(matterId).data?.case_profile
  return { address: profile?.property_address ?? '', folios: profile?.folios ?? [] }
}

/** The line under the overview's heading: the address, then the folios. */
export function PropertyLine({ matterId }: { matterId: string }) {
  const { address, folios } = useMatterProperty(matterId)
  return <p className="text-sm text-muted-foreground">{address || 'No property address'}{folios.length ? ` · ${folios.join(', ')}` : ''}</p>
}

/** The matter details' switch and address. */
export function PropertyDetails({ kit, matterId }: { kit: DefectRegisterKit; matterId: string }) {
  const queryClient = useQueryClient()
  const settings = useRegisterSettings(kit)
  const { address } = useMatterProperty(matterId)
  async function setAutoDetect(on: boolean) {
    if (!settings.data) return
    try {
      queryClient.setQueryData([`${kit.mark}-settings`], await kit.api.saveSettings({ ...settings.data, auto_detect_enabled: on }))
    } catch (err) {
      kit.fail('Save failed', err)
    }
  }
  return <>
    <div className="flex items-center gap-2 text-sm">
      <Switch checked={settings.data?.auto_detect_enabled ?? true} disabled={!settings.data} onCheckedChange={(v) => void setAutoDetect(v)} label="Auto-detect on import" />
      <span>Auto-detect on import</span>
    </div>
    <p className="text-sm sm:col-span-2"><span className="text-muted-foreground">Property address</span> {address || '—'}</p>
  </>
}
