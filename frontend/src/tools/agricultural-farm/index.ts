// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Tractor } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'agricultural-farm',
  name: 'Agricultural Land & Farm Transactions Suite',
  description: 'Farm sale checklists, tax relief wizards, entitlements tracking, and agricultural document generation.',
  icon: Tractor,
  order: 20,
  enablement: { defaultOn: false, order: 4 },
  subPages: ['checklist', 'trackers', 'queries', 'generate', 'templates', 'export'],
  hub: {},
  settingsPage: { disabledMessage: 'Agricultural Land & Farm Transactions Suite is disabled in Settings → Tools.' },
  firmTemplateScope: { label: 'Agricultural & Farm', order: 6 },
})
