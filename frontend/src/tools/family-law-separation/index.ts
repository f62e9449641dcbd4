// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { HeartHandshake } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'family-law-separation',
  name: 'Family Law (coming soon)',
  description: 'Not included in this release. Separation agreements and consent orders are planned; enable only for development. Use Letters & Notices and Court Bundle for family matters today.',
  icon: HeartHandshake,
  order: 21,
  nav: { group: 'family', order: 1 },
  enablement: { defaultOn: false, order: 7 },
  subPages: ['consent-order', 'trackers', 'generate', 'templates', 'export', 'history'],
  hub: {},
  settingsPage: {},
  firmTemplateScope: { label: 'Family Law', order: 7 },
})
