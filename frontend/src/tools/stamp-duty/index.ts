// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Calculator } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'stamp-duty',
  name: 'Stamp Duty Calculator',
  description: 'Calculate Irish stamp duty, compare reliefs, and generate client documents.',
  icon: Calculator,
  order: 4,
  nav: { group: 'conveyancing', order: 5 },
  enablement: { defaultOn: true, order: 5 },
  subPages: ['calculators', 'what-if', 'preview', 'export', 'history'],
  routes: [{ path: 'stamp-duty/calculator', title: 'Stamp duty calculator' }],
})
