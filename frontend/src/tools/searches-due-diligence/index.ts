// The searches and due diligence tool: the matter's searches checklist with
// findings, reminders, the preview, exports and saved versions. Everything it
// shows lives in this folder; this file is all the shell reads of it.
import { ShieldCheck } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'searches-due-diligence',
  name: 'Searches & Due Diligence',
  description: 'Track property searches, review findings, chase providers and export due diligence reports.',
  icon: ShieldCheck,
  order: 7,
  nav: { group: 'conveyancing', order: 3 },
  enablement: { defaultOn: true, order: 3 },
  subPages: ['checklist', 'findings', 'reminders', 'preview', 'export', 'history'],
  workspace: () => import('./SddWorkspace'),
})
