// The family law separation tool: per family law matter, a separation record
// drafted in its own workspace (overview, the separation wizard, property &
// assets, calculators, the consent order assistant, preview, the documents:
// generate, templates, guide, archive, export with the consent order and the
// mediation referral, history as the audit trail, versions), the tool page
// and the settings page.
// Off until a firm switches it on. This file is all the shell reads of it.
import { HeartHandshake } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'family-law-separation',
  name: 'Family Law',
  description: 'Separation agreements, consent orders and mediation referrals for family law matters: a wizard, property and planning aids, versions, templates and court documents.',
  icon: HeartHandshake,
  order: 21,
  nav: { group: 'family', order: 1 },
  enablement: { defaultOn: false, order: 7 },
  subPages: ['wizard', 'assets', 'calculators', 'consent-order', 'planning', 'intestacy', 'preview', 'execution', 'history', 'versions', 'generate', 'templates', 'guide', 'archive', 'export', 'audit'],
  workspace: () => import('./Workspace'),
  hub: { load: () => import('./FamilyLawHub') },
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Family Law', order: 7 },
})
