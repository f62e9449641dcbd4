// The letters and notices tool: the matter workspace (overview, generate,
// templates, guide, archive, export, history), the tool's own page and its
// settings page. This file is all the shell reads of it.
import { Mail } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'letters-notices',
  name: 'Letters & Notices Generator',
  description: 'Generate branded letters and notices from templates with smart case data merge, DOCX upload, and PDF export.',
  icon: Mail,
  order: 14,
  nav: { group: 'accounts', order: 3 },
  enablement: { defaultOn: true, order: 11 },
  subPages: ['generate', 'templates', 'guide', 'archive', 'export', 'history'],
  workspace: () => import('./Workspace'),
  hub: { load: () => import('./HomePage') },
  settingsPage: { load: () => import('./SettingsPage') },
  documentRoomGenerator: { label: 'Letters & Notices', order: 1, load: () => import('./roomGenerator') },
  firmTemplateScope: { label: 'Letters & Notices', order: 1 },
})
