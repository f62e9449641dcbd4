// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { BookOpen } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'court-bundle',
  name: 'Court Bundle',
  description: 'Assemble court bundles with indexed pagination, compliance checks, redactions and export.',
  icon: BookOpen,
  order: 8,
  nav: { group: 'litigation', order: 2 },
  enablement: { defaultOn: false, order: 3 },
  subPages: ['builder', 'compliance', 'preview', 'export', 'history', 'archive'],
  hub: {},
})
