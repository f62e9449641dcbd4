// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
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
  subPages: ['generate', 'templates', 'library', 'preview', 'export', 'history'],
  hub: {},
  settingsPage: {},
  firmTemplateScope: { label: 'Letters & Notices', order: 1 },
})
