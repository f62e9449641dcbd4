// The farm's investigation checklist: the register's checklist with the
// farm's own statuses (a blocked point is stored as pending).
import { RegisterInvestigationTab } from '../../components/defectRegister/InvestigationTab'
import { Badge } from '../../components/ui/badge'
import { CardTitle } from '../../components/ui/card'
import { farmKit } from './kit'
import { itemStatuses, sectionLabel, shownItemStatus, storedItemStatus, type ItemShown } from './rules'
import type { TabProps } from './tabs'

const status = { shown: shownItemStatus, options: itemStatuses.map(([v, l]): [string, string] => [v, l]), stored: (v: string) => storedItemStatus(v as ItemShown) }

export function InvestigationTab(props: TabProps) {
  return (
    <RegisterInvestigationTab
      kit={farmKit}
      {...props}
      status={status}
      sectionTitle={(section, done, total) => <CardTitle className="flex justify-between text-base"><span>{sectionLabel(section)}</span><Badge variant="outline">{done}/{total}</Badge></CardTitle>}
    />
  )
}
