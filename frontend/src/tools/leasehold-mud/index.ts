// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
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
  subPages: ['property', 'lease-review', 'calculators', 'checklist', 'compliance', 'generate', 'templates', 'export'],
  hub: {},
  settingsPage: {},
  firmTemplateScope: { label: 'Leasehold & MUD', order: 4 },
})
