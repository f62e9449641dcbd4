// The client account: the firm's accounts page at /tools/client-account,
// the matter workspace (overview, transactions, ledger, bank import,
// reconciliation, compliance, export, history) and the settings page. This file is
// all the shell reads of it.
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
  subPages: ['transactions', 'ledger', 'bank-import', 'reconciliation', 'compliance', 'export', 'history'],
  workspace: () => import('./CaWorkspace'),
  hub: { load: () => import('./ClientAccountHub') },
  hubPanel: { load: () => import('./BalanceCard'), card: true, cardOrder: 40 },
  settingsPage: { load: () => import('./SettingsPage') },
})
