// The leasehold and multi-unit developments tool: the matter workspace
// (fifteen tabs), the tool page and the settings page. This file is all the
// shell reads of it.
import { Building2 } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'leasehold-mud',
  name: 'Leasehold & MUD',
  description: 'Leasehold and multi-unit development conveyancing — checklists, compliance, apportionments, risk flags, and document generation.',
  icon: Building2,
  order: 16,
  nav: { group: 'conveyancing', order: 9 },
  enablement: { defaultOn: true, order: 9 },
  subPages: ['property', 'checklist', 'compliance', 'lease-review', 'calculators', 'trackers', 'queries', 'generate', 'templates', 'execution', 'guide', 'archive', 'export', 'history'],
  workspace: () => import('./LmudWorkspace'),
  hub: { load: () => import('./HubPage') },
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Leasehold & MUD', order: 4 },
})
