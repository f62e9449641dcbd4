// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { ClipboardList } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'requisitions-on-title',
  name: 'Requisitions on Title',
  description: 'Manage requisitions on title, vendor replies, rejoinders and export letters.',
  icon: ClipboardList,
  order: 5,
  nav: { group: 'conveyancing', order: 4 },
  enablement: { defaultOn: true, order: 4 },
  subPages: ['replies', 'rejoinders', 'library', 'preview', 'export', 'history', 'templates'],
})
