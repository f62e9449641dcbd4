// The farm transaction at a glance: the register's overview with the farm's
// heading over the matter's property, its counts and status words, detection
// on import, and the holding's parcels and entitlements under the matter's
// details.
import { Tractor } from 'lucide-react'
import { PropertyDetails, PropertyLine } from '../../components/defectRegister/matterProperty'
import { RegisterOverviewTab } from '../../components/defectRegister/OverviewTab'
import { CardContent } from '../../components/ui/card'
import { EntitlementsPanel } from './EntitlementsPanel'
import { farmKit } from './kit'
import { RiskBadge } from './parts'
import { counts, riskLevels } from './rules'
import type { TabProps } from './tabs'

export function OverviewTab(props: TabProps) {
  const { matterId, detail, edit, saveWaitingEdit } = props
  const c = counts(detail)
  return (
    <RegisterOverviewTab
      kit={farmKit}
      {...props}
      heading={
        <div>
          <h2 className="flex items-center gap-2 text-xl font-semibold"><Tractor aria-hidden="true" className="size-5" />Farm Transaction Overview</h2>
          <PropertyLine matterId={matterId} />
        </div>
      }
      detectLabel="Auto-detect farm risks"
      tiles={[
        ['Open defects', String(c.open), ''],
        ['Critical / High', String(c.byRisk.critical + c.byRisk.high), 'text-red-700'],
        ['Investigation progress', `${c.investigationPct}%`, ''],
        ['Readiness', `${c.readinessPct}%`, ''],
      ]}
      summary={
        <CardContent className="flex flex-wrap gap-3 text-sm">
          {riskLevels.map(([r]) => <span key={r} className="flex items-center gap-1"><RiskBadge risk={r} /> {c.byRisk[r]}</span>)}
        </CardContent>
      }
      details={<PropertyDetails kit={farmKit} matterId={matterId} />}
      panel={<EntitlementsPanel matterId={matterId} edit={edit} saveWaitingEdit={saveWaitingEdit} />}
    />
  )
}
