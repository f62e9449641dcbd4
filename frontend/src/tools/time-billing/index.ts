// The time recording and billing assistant: the matter workspace (overview,
// timer, time, billing, disbursements, invoices, staff and rates,
// profitability, reports, templates, settings, guide, archive, export), the
// firm's billing
// hub at /tools/time-billing, the settings page and the running-timer badge
// in the app frame. This file is all the shell reads of it.
import { Timer } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'time-billing',
  name: 'Time Recording & Billing Assistant',
  description: 'Record time, manage staff rates, monitor WIP, and generate invoices with narrative billing documents.',
  icon: Timer,
  order: 18,
  nav: { group: 'accounts', order: 5 },
  enablement: { defaultOn: false, order: 6 },
  subPages: ['timer', 'time-entries', 'billing', 'disbursements', 'invoices', 'staff-rates', 'profitability', 'reports', 'templates', 'settings', 'guide', 'archive', 'export'],
  workspace: () => import('./TbWorkspace'),
  hub: { load: () => import('./TimeBillingHub') },
  settingsPage: { load: () => import('./SettingsPage'), disabledMessage: 'Time Recording & Billing is disabled in Settings → Tools.' },
  hubPanel: { load: () => import('./HubWipCard'), card: true, cardOrder: 30 },
  frameIndicator: { load: () => import('./ActiveTimerIndicator') },
  homeCard: { testId: 'figure-wip', label: 'Firm WIP', icon: Timer, order: 3, load: () => import('./home') },
})
