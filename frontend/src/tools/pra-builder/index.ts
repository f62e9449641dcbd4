// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { Scale } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'pra-builder',
  name: 'ROR Uvovodu',
  description: 'Build and manage Property Registration Authority forms.',
  icon: Scale,
  order: 3,
  nav: { group: 'conveyancing', order: 7 },
  enablement: { defaultOn: true, order: 7 },
  subPages: ['builder', 'form', 'preview', 'export', 'history'],
})
