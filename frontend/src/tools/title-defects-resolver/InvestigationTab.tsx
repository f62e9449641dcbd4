// The title investigation checklist: the register's checklist with the
// stored statuses as they are, each point marked as required.
import { RegisterInvestigationTab } from '../../components/defectRegister/InvestigationTab'
import { Badge } from '../../components/ui/badge'
import { CardTitle } from '../../components/ui/card'
import type { ItemStatus } from './api'
import { tdrKit } from './kit'
import { itemStatuses } from './rules'
import type { TabProps } from './tabs'

const status = { shown: (s: ItemStatus) => s, options: itemStatuses, stored: (v: string) => v as ItemStatus }

export function InvestigationTab(props: TabProps) {
  return (
    <RegisterInvestigationTab
      kit={tdrKit}
      {...props}
      status={status}
      sectionTitle={(section, done, total) => (
        <CardTitle className="flex justify-between text-base capitalize"><span>{section.replace(/_/g, ' ')}</span><span className="text-sm font-normal">{done}/{total}</span></CardTitle>
      )}
      itemBadge={<Badge variant="outline">Required</Badge>}
    />
  )
}
