// Statutory declarations and affidavits. The settings page is built; until
// the matter workspace and the tool page arrive, the shell shows placeholders
// in their places.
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
  hub: {},
  settingsPage: { load: () => import('./SettingsPage') },
  firmTemplateScope: { label: 'Statutory Declarations', order: 3 },
})
