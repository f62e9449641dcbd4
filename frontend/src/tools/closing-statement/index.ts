// The closing statement tool: per matter, the purchase, the apportioned
// outgoings, the mortgage redemptions, stamp duty, fees and disbursements,
// the calculated statement with its checklist and warnings, what-if dates,
// the preview, the exported documents and labelled versions.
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
  workspace: () => import('./ClosingStatementWorkspace'),
})
