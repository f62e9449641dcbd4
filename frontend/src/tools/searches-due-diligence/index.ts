// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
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
  subPages: ['checklist', 'searches', 'findings', 'reminders', 'chase', 'export', 'history'],
})
