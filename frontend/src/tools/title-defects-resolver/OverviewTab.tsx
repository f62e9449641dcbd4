// The investigation at a glance: the register's overview with the tool's
// heading (the matter's property and folios), its risk summary and what
// needs action, and its own details (detection on import, the address).
import { useQueryClient } from '@tanstack/react-query'
import { RegisterOverviewTab } from '../../components/defectRegister/OverviewTab'
import { useRegisterSettings } from '../../components/defectRegister/parts'
import { CardContent } from '../../components/ui/card'
import { Switch } from '../../components/ui/switch'
import { useMatter } from '../../lib/matterQueries'
import { reasonToast } from '../../lib/failToast'
import { tdrKit } from './kit'
import { evaluate } from './rules'
import type { TabProps } from './tabs'

function AutoDetectSwitch() {
  const queryClient = useQueryClient()
  const settings = useRegisterSettings(tdrKit)
  async function setAutoDetect(on: boolean) {
    if (!settings.data) return
    try {
      queryClient.setQueryData(['tdr-settings'], await tdrKit.api.saveSettings({ ...settings.data, auto_detect_enabled: on }))
    } catch (err) {
      reasonToast('Save failed', err)
    }
  }
  return (
    <div className="flex items-center gap-2 text-sm">
      <Switch checked={settings.data?.auto_detect_enabled ?? true} disabled={!settings.data} onCheckedChange={(v) => void setAutoDetect(v)} label="Auto-detect on import" />
      <span>Auto-detect on import</span>
    </div>
  )
}

export function OverviewTab(props: TabProps) {
  const { matterId, detail } = props
  const matter = useMatter(matterId).data
  const e = evaluate(detail)
  const address = matter?.case_profile?.property_address
  const folios = matter?.case_profile?.folios ?? []
  const critical = e.actions.filter((a) => a.severity === 'critical')
  return (
    <RegisterOverviewTab
      kit={tdrKit}
      {...props}
      heading={
        <div>
          <h2 className="text-xl font-semibold">Title Defects &amp; Investigation</h2>
          <p className="text-sm text-muted-foreground">{address || 'No property address'}{folios.length ? ` · ${folios.join(', ')}` : ''}</p>
        </div>
      }
      detectLabel="Auto-detect defects"
      tiles={[
        ['Open defects', String(e.open), ''],
        ['Critical / High', String(e.critical + e.high), ''],
        ['Investigation progress', `${e.investigationPct}%`, ''],
        ['Readiness', `${e.readinessPct}%`, ''],
      ]}
      summary={
        <CardContent className="space-y-2 text-sm">
          <p>Critical {e.critical} · High {e.high} · Medium {e.medium} · Low {e.low}</p>
          {e.warnings.map((w) => <p key={w} role="alert" className="text-red-700">{w}</p>)}
          {critical.length > 0 && (
            <div>
              <p className="font-medium">Action required ({critical.length})</p>
              <ul className="list-disc pl-5">{critical.map((a) => <li key={a.defect_id}>{a.title}: {a.message}</li>)}</ul>
            </div>
          )}
        </CardContent>
      }
      details={<>
        <AutoDetectSwitch />
        <p className="text-sm sm:col-span-2"><span className="text-muted-foreground">Property address</span> {address || '—'}</p>
      </>}
    />
  )
}
