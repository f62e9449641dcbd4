// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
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
  subPages: ['timer', 'time-entries', 'billing', 'disbursements', 'invoices', 'staff-rates', 'profitability', 'reports'],
  hub: {},
  settingsPage: { disabledMessage: 'Time Recording & Billing is disabled in Settings → Tools.' },
  homeCard: { testId: 'figure-wip', label: 'Firm WIP', icon: Timer, order: 3, load: () => import('./home') },
})
