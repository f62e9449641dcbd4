// The farm transaction at a glance: the register's overview with the farm's
// heading, its counts and status words, and the holding's parcels and
// entitlements under the matter's details.
import { Tractor } from 'lucide-react'
import { RegisterOverviewTab } from '../../components/defectRegister/OverviewTab'
import { CardContent } from '../../components/ui/card'
import { EntitlementsPanel } from './EntitlementsPanel'
import { farmKit } from './kit'
import { RiskBadge } from './parts'
import { counts, riskLevels } from './rules'
import type { TabProps } from './tabs'

export function OverviewTab(props: TabProps) {
  const { matterId, detail, edit } = props
  const c = counts(detail)
  return (
    <RegisterOverviewTab
      kit={farmKit}
      {...props}
      heading={<h2 className="flex items-center gap-2 text-xl font-semibold"><Tractor aria-hidden="true" className="size-5" />Farm Transaction Overview</h2>}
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
      panel={<EntitlementsPanel matterId={matterId} edit={edit} />}
    />
  )
}
