// The requisitions on title tool: the matter's requisitions workspace
// (overview, checklist, searches, replies, rejoinders, preview, export,
// history) and its lender panel on the matter hub. Everything it shows lives
// in this folder; this file is all the shell reads of it.
import { ClipboardList } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'requisitions-on-title',
  name: 'Requisitions on Title',
  description: 'Manage requisitions on title, vendor replies, rejoinders and export letters.',
  icon: ClipboardList,
  order: 5,
  nav: { group: 'conveyancing', order: 4 },
  enablement: { defaultOn: true, order: 4 },
  subPages: ['checklist', 'searches', 'replies', 'rejoinders', 'preview', 'export', 'history'],
  workspace: () => import('./RotWorkspace'),
  hubPanel: { load: () => import('./LenderRequisitionsPanel') },
})
