// The land registry application builder: per matter, the registration
// applications with their properties, folios and parties, the documents
// lodged, a preview and the exports. This file is all the shell reads of it.
import { Scale } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'pra-builder',
  name: 'Land Registry Application Builder',
  description: 'Build and manage Property Registration Authority forms.',
  icon: Scale,
  order: 3,
  nav: { group: 'conveyancing', order: 7 },
  enablement: { defaultOn: true, order: 7 },
  subPages: ['preview', 'export'],
  workspace: () => import('./PraWorkspace'),
})
