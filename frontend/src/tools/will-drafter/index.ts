// The will drafter: the matter workspace (overview, the instruction wizard,
// assets, planning, intestacy, execution, draft versions and the documents:
// generate, templates, guide, archive, export, audit trail), the tool page and
// the settings page. This file is all the shell reads of it.
import { FilePenLine } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'will-drafter',
  name: 'Will Drafter',
  description: 'Draft Irish wills and estate planning documents — wizard, assets, CAT planning, intestacy comparison, and template generation.',
  icon: FilePenLine,
  order: 17,
  nav: { group: 'probate_wills', order: 2 },
  enablement: { defaultOn: false, order: 1 },
  subPages: ['wizard', 'assets', 'planning', 'intestacy', 'preview', 'execution', 'history', 'versions', 'generate', 'templates', 'guide', 'archive', 'export', 'audit'],
  workspace: () => import('./WdWorkspace'),
  hub: { load: () => import('./HubPage') },
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Wills & Probate', order: 2 },
})
