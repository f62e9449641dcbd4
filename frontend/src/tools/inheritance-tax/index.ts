// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Landmark } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'inheritance-tax',
  name: 'Inheritance Tax',
  description: 'Calculate Irish CAT, manage probate checklists, and generate grant and beneficiary documents.',
  icon: Landmark,
  order: 9,
  nav: { group: 'probate_wills', order: 1 },
  enablement: { defaultOn: false, order: 2 },
  subPages: ['estate', 'cat', 'probate', 'what-if', 'export', 'history'],
  hub: {},
  routes: [{ path: 'inheritance-tax/calculator', title: 'Inheritance tax calculator' }],
})
