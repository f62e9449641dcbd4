// The inheritance tax tool: the matter workspace (overview, estate, CAT,
// probate checklist, export and history), its hub page and the quick
// calculator at /inheritance-tax/calculator. This file is all the shell
// reads of it.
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
  subPages: ['estate', 'cat', 'probate', 'export', 'history'],
  workspace: () => import('./ItWorkspace'),
  hub: { load: () => import('./InheritanceTaxHub') },
  routes: [{ path: 'inheritance-tax/calculator', title: 'Quick CAT calculator', load: () => import('./QuickCalculator') }],
})
