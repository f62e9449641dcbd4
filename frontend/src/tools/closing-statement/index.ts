// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Receipt } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'closing-statement',
  name: 'Closing Statement',
  description: 'Calculate apportionments, mortgage redemption and generate closing statements.',
  icon: Receipt,
  order: 6,
  nav: { group: 'conveyancing', order: 6 },
  enablement: { defaultOn: true, order: 6 },
  subPages: ['apportionments', 'mortgage', 'statement', 'what-if', 'preview', 'export', 'history'],
})
