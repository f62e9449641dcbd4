// The agricultural and farm transactions tool: the matter workspace
// (overview with the holding's parcels and entitlements, investigation
// checklist, defect register). This file is all the shell reads of it.
import { Tractor } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'agricultural-farm',
  name: 'Agricultural Land & Farm Transactions Suite',
  description: 'Farm sale checklists, tax relief wizards, entitlements tracking, and agricultural document generation.',
  icon: Tractor,
  order: 20,
  enablement: { defaultOn: false, order: 4 },
  subPages: ['investigation', 'defects'],
  workspace: () => import('./FarmWorkspace'),
  hub: {},
  settingsPage: { disabledMessage: 'Agricultural Land & Farm Transactions Suite is disabled in Settings → Tools.' },
  firmTemplateScope: { label: 'Agricultural & Farm', order: 6 },
})
