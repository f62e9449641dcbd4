// The deadline diary: the firm calendar at /tools/deadline-diary, the matter
// workspace (overview, deadlines, calendar, reminders, critical path,
// library, export, history), the settings page and the reminder alerts shown
// on every screen. This file is all the shell reads of it.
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
  subPages: ['deadlines', 'calendar', 'reminders', 'critical-path', 'library', 'export', 'history'],
  workspace: () => import('./DdWorkspace'),
  hub: { load: () => import('./DeadlineDiaryHub') },
  settingsPage: { load: () => import('./SettingsPage') },
  shellElement: { load: () => import('./DeadlineAlertsProvider') },
  homeCard: { testId: 'figure-deadlines', label: 'Deadlines this week', icon: CalendarClock, order: 1, href: '/tools/deadline-diary', attentionLabel: 'overdue deadlines', load: () => import('./home') },
  afterMatterSaved: { load: () => import('./follow') },
})
