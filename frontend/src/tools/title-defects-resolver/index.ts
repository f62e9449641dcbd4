// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { ShieldAlert } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'title-defects-resolver',
  name: 'Title Defects & Investigation Resolver',
  description: 'Identify title defects, run investigation checklists, model resolution scenarios, and generate client and lender documents.',
  icon: ShieldAlert,
  order: 19,
  nav: { group: 'conveyancing', order: 8 },
  enablement: { defaultOn: true, order: 8 },
  subPages: ['investigation', 'defects', 'resolver', 'scenarios', 'queries', 'generate', 'export', 'history'],
  hub: {},
  settingsPage: { disabledMessage: 'Title Defects & Investigation Resolver is disabled in Settings → Tools.' },
  firmTemplateScope: { label: 'Title Defects', order: 5 },
})
