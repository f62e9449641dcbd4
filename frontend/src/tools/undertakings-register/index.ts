// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Handshake } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'undertakings-register',
  name: 'Undertakings Register',
  description: 'Track undertakings given and received, monitor due dates, chase outstanding items and export register reports.',
  icon: Handshake,
  order: 10,
  nav: { group: 'litigation', order: 1 },
  enablement: { defaultOn: true, order: 13 },
  subPages: ['undertakings', 'entry', 'chase', 'reminders', 'export', 'history'],
  hub: {},
  settingsPage: {},
})
