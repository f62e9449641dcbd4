// The title defects resolver: the matter workspace (overview, investigation,
// defects, resolver, scenarios, generate, templates, guide, archive,
// export), the firm hub page and the settings page. This file is all the
// shell reads of it.
import { ShieldAlert } from 'lucide-react'
import { defineTool } from '../../lib/toolDefinition'

export default defineTool({
  id: 'title-defects-resolver',
  name: 'Title Defects & Investigation Resolver',
  description: 'Identify title defects, run investigation checklists, model resolution scenarios, and generate client and lender documents.',
  icon: ShieldAlert,
  order: 19,
  nav: { group: 'conveyancing', order: 8 },
  enablement: { defaultOn: true, order: 8 },
  // What the tool adds to a matter: its workspace and sub-pages, and
  // generation in the matter's document room.
  workspace: () => import('./TdrWorkspace'),
  subPages: ['investigation', 'defects', 'resolver', 'scenarios', 'generate', 'templates', 'guide', 'archive', 'export'],
  documentRoomGenerator: { label: 'Title Defects Resolver', order: 2, load: () => import('./roomGenerator') },
  // The firm's pages of the tool.
  hub: { load: () => import('./TitleDefectsHub') },
  settingsPage: { load: () => import('./SettingsPage'), disabledMessage: 'Title Defects & Investigation Resolver is disabled in Settings → Tools.' },
  hubPanel: { load: () => import('./RiskCard'), card: true, cardOrder: 10 },
  firmTemplateScope: { label: 'Title Defects', order: 5 },
})
