// The stamp duty tool: the matter workspace (calculation, reliefs, the
// first-time buyer check, scenarios, payment and the document package) and
// the quick calculator at /stamp-duty/calculator. This file is all the shell
// reads of it.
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
  // The workspace has no routed sections: every sub-page shows it, on its calculator.
  subPages: ['calculators', 'what-if', 'preview', 'export', 'history'],
  workspace: () => import('./StampDutyWorkspace'),
  routes: [{ path: 'stamp-duty/calculator', title: 'Stamp duty calculator', load: () => import('./StandaloneCalculator') }],
  // The quick calculator's input (STANDALONE_DRAFT_KEY in its rules, which
  // this file must not load) can hold a case's price, opened from the case:
  // the next profile at this machine must not open on it.
  profileStorageKeys: ['sd-standalone-draft'],
})
