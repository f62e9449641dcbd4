// The undertakings register: the practice register at
// /tools/undertakings-register, the matter workspace (overview, undertakings,
// entry, calendar, library, chase, export, history) and the settings page.
// This file is all the shell reads of it.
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
  subPages: ['undertakings', 'entry', 'calendar', 'library', 'chase', 'export', 'history'],
  workspace: () => import('./UrWorkspace'),
  hub: { load: () => import('./UndertakingsHub') },
  settingsPage: { load: () => import('./SettingsPage') },
  homeCard: { testId: 'figure-undertakings', label: 'Open undertakings', icon: Handshake, order: 2, attentionLabel: 'overdue undertakings', load: () => import('./home') },
})
