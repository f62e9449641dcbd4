// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { CalendarClock } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'deadline-diary',
  name: 'Deadline & Diary Tracker',
  description: 'Central diary for all case deadlines — auto-synced from tools, reminders, critical path and calendar exports.',
  icon: CalendarClock,
  order: 11,
  nav: { group: 'accounts', order: 1 },
  enablement: { defaultOn: true, order: 12, alwaysOn: true },
  mobile: true,
  subPages: ['deadlines', 'calendar', 'critical-path', 'reminders', 'export'],
  hub: {},
  settingsPage: {},
})
