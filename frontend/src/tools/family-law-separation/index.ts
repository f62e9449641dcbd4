// The family law separation tool: per family law matter, a separation record
// drafted with the drafting tools' workspace (overview, the wizard, assets,
// planning, intestacy, execution, versions and the documents: generate,
// templates, guide, archive, export with the consent order and the
// mediation referral, audit trail), the tool page and the settings page.
// Off until a firm switches it on. This file is all the shell reads of it.
import { HeartHandshake } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'family-law-separation',
  name: 'Family Law (coming soon)',
  description: 'Separation agreements, consent orders and mediation referrals for family law matters: a wizard, property and planning aids, versions, templates and court documents.',
  icon: HeartHandshake,
  order: 21,
  nav: { group: 'family', order: 1 },
  enablement: { defaultOn: false, order: 7 },
  subPages: ['wizard', 'assets', 'planning', 'intestacy', 'execution', 'history', 'generate', 'templates', 'guide', 'archive', 'export', 'audit'],
  workspace: () => import('./Workspace'),
  hub: { load: () => import('./HubPage') },
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Family Law', order: 7 },
})
