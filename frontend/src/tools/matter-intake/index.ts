// The matter intake tool: the intake page (templates, drafts, the matters it
// opened), the wizard that walks a draft to a new matter, and the matter's
// intake workspace (overview, preview, export, history). Everything it shows
// lives in this folder; this file is all the shell reads of it.
import { UserPlus } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'matter-intake',
  name: 'Case Intake',
  description: 'Guided client onboarding with conflicts screening, AML checklist, risk scoring and document generation.',
  icon: UserPlus,
  order: 1,
  nav: { group: 'conveyancing', order: 1 },
  enablement: { defaultOn: true, order: 1 },
  subPages: ['preview', 'export', 'history'],
  workspace: () => import('./IntakeWorkspace'),
  hub: { load: () => import('./MatterIntakeHub') },
  routes: [{ path: 'tools/matter-intake/wizard/:draftId', load: () => import('./WizardPage') }],
})
