// The court bundle: the landing page at /tools/court-bundle and the matter
// workspace (overview, builder, preview, compliance, export, history). This
// file is all the shell reads of it.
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
  subPages: ['builder', 'preview', 'compliance', 'export', 'history'],
  workspace: () => import('./CourtBundleWorkspace'),
  hub: { load: () => import('./CourtBundleHub') },
})
