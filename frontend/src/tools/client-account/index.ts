// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Wallet } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'client-account',
  name: 'Client Account',
  description: 'Client account ledger, bank reconciliation, compliance monitoring and trust account reporting.',
  icon: Wallet,
  order: 13,
  nav: { group: 'accounts', order: 4 },
  enablement: { defaultOn: false, order: 5 },
  subPages: ['transactions', 'ledger', 'bank-import', 'reconciliation', 'reports', 'export'],
  hub: {},
  settingsPage: {},
})
