// Statutory declarations and affidavits: the matter workspace (overview,
// generate, templates, guide, archive, export, history), the tool page and
// the settings page. This file is all the shell reads of it.
import { ScrollText } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'statutory-declarations',
  name: 'Statutory Declarations & Affidavits',
  description: 'Draft statutory declarations and affidavits from firm templates with case data merge, jurat blocks, and DOCX/PDF export.',
  icon: ScrollText,
  order: 15,
  nav: { group: 'conveyancing', order: 10 },
  enablement: { defaultOn: true, order: 10 },
  subPages: ['generate', 'templates', 'guide', 'archive', 'export', 'history'],
  workspace: () => import('./SdaWorkspace'),
  hub: { load: () => import('./HubPage') },
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Statutory Declarations', order: 3 },
})
