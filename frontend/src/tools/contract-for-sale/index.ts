// The contract for sale tool: a matter's contract (parties, property,
// transaction, solicitors, special conditions, the pre-contract searches),
// its checks, preview, comparison and exports. This file is all the shell
// reads of it.
import { FilePenLine } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'contract-for-sale',
  name: 'Contract for Sale',
  description: 'Draft and manage contracts for sale of property in Ireland.',
  icon: FilePenLine,
  order: 2,
  nav: { group: 'conveyancing', order: 2 },
  enablement: { defaultOn: true, order: 2 },
  subPages: ['form', 'conditions', 'searches', 'preview', 'compare', 'export'],
  workspace: () => import('./ContractWorkspace'),
})
