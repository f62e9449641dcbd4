// The firm compliance register: firm-wide reminders. Opened from a case, its
// workspace is the same firm-wide register its page shows.
import { ClipboardCheck } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'firm-compliance',
  name: 'Firm Compliance',
  description: 'Firm-level reminders for practising certificate, PI insurance, AML policy, CPD and accounts year-end.',
  icon: ClipboardCheck,
  order: 12,
  nav: { group: 'accounts', order: 2 },
  enablement: { defaultOn: true, order: 14 },
  hub: { load: () => import('./FirmComplianceRegister') },
  workspace: () => import('./FirmComplianceRegister'),
})
