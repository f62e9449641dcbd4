// Not built yet: until its screens arrive, the shell shows placeholders in
// their places.
import { FilePenLine } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'contract-for-sale',
  name: 'Contract for Sale',
  description: 'Draft and manage contracts for sale of property in Ireland.',
  icon: FilePenLine,
  order: 2,
  nav: { group: 'conveyancing', order: 2 },
  enablement: { defaultOn: true, order: 2 },
  subPages: ['form', 'conditions', 'preview', 'export', 'history', 'templates', 'guide'],
})
