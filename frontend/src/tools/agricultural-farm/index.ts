// The agricultural and farm transactions tool: the matter workspace
// (overview with the holding's parcels and entitlements, investigation
// checklist, defect register, resolver, scenarios and the documents), the
// firm hub page and the settings page. This file is all the shell reads of it.
import { Tractor } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

// The guard of the settings page names the tool as the registry does.
const name = 'Agricultural Land & Farm Transactions Suite'

export default defineTool({
  id: 'agricultural-farm',
  name,
  description: 'Farm sale checklists, tax relief wizards, entitlements tracking, and agricultural document generation.',
  icon: Tractor,
  order: 20,
  enablement: { defaultOn: false, order: 4 },
  subPages: ['investigation', 'defects', 'resolver', 'scenarios', 'generate', 'templates', 'guide', 'archive', 'export'],
  workspace: () => import('./FarmWorkspace'),
  hub: { load: () => import('./FarmHub') },
  settingsPage: { load: () => import('./SettingsPage'), disabledMessage: `${name} is disabled in Settings → Tools.` },
  hubPanel: { load: () => import('./RiskCard'), card: true, cardOrder: 20 },
  firmTemplateScope: { label: 'Agricultural & Farm', order: 6 },
})
