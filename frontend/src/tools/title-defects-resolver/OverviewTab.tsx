// The investigation at a glance: the register's overview with the tool's
// heading (the matter's property and folios), its risk summary and what
// needs action, and its own details (detection on import, the address).
import { PropertyDetails, PropertyLine } from '../../components/defectRegister/matterProperty'
import { RegisterOverviewTab } from '../../components/defectRegister/OverviewTab'
import { CardContent } from '../../components/ui/card'
import { tdrKit } from './kit'
import { evaluate } from './rules'
import type { TabProps } from './tabs'

export function OverviewTab(props: TabProps) {
  const { matterId, detail } = props
  const e = evaluate(detail)
  const critical = e.actions.filter((a) => a.severity === 'critical')
  return (
    <RegisterOverviewTab
      kit={tdrKit}
      {...props}
      heading={
        <div>
          <h2 className="text-xl font-semibold">Title Defects &amp; Investigation</h2>
          <PropertyLine matterId={matterId} />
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
      details={<PropertyDetails kit={tdrKit} matterId={matterId} />}
    />
  )
}
