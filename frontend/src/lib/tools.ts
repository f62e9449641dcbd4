// The twenty-one tools, which of them are switched on, and the tools each
// matter type starts with. Everything here is a constant table or a pure
// function of the settings document, so enablement is re-read at every use.
import { lazy, useEffect, useState, type ComponentType, type LazyExoticComponent } from 'react'
import {
  BookOpen, Building2, Calculator, CalendarClock, ClipboardCheck, ClipboardList, FilePenLine, Handshake,
  HeartHandshake, Landmark, Mail, Receipt, Scale, ScrollText, ShieldAlert, ShieldCheck, Timer, Tractor,
  UserPlus, Wallet, type LucideIcon,
} from 'lucide-react'
import type { AppSettings } from '../api/settings'

export interface WorkspaceProps {
  matterId: string
}

export interface ToolDefinition {
  id: string
  name: string
  description: string
  icon: LucideIcon
  routes: string[]
  /** Loaded the first time it is rendered. */
  Workspace: LazyExoticComponent<ComponentType<WorkspaceProps>>
}

// Each tool's workspace arrives with its own issue; until then every tool
// shares the placeholder chunk, still loaded on first use only.
const placeholderWorkspace = () => import('../pages/ToolWorkspacePlaceholder')

type WorkspaceLoader = () => Promise<{ default: ComponentType<WorkspaceProps> }>

function tool(id: string, name: string, description: string, icon: LucideIcon, workspace: WorkspaceLoader = placeholderWorkspace): ToolDefinition {
  return { id, name, description, icon, routes: [], Workspace: lazy(workspace) }
}

export const toolRegistry: readonly ToolDefinition[] = Object.freeze([
  tool('matter-intake', 'Case Intake', 'Guided client onboarding with conflicts screening, AML checklist, risk scoring and document generation.', UserPlus, () => import('../pages/tools/intake/IntakeWorkspace')),
  tool('contract-for-sale', 'Contract for Sale', 'Draft and manage contracts for sale of property in Ireland.', FilePenLine),
  tool('pra-builder', 'ROR Uvovodu', 'Build and manage Property Registration Authority forms.', Scale),
  tool('stamp-duty', 'Stamp Duty Calculator', 'Calculate Irish stamp duty, compare reliefs, and generate client documents.', Calculator),
  tool('requisitions-on-title', 'Requisitions on Title', 'Manage requisitions on title, vendor replies, rejoinders and export letters.', ClipboardList),
  tool('closing-statement', 'Closing Statement', 'Calculate apportionments, mortgage redemption and generate closing statements.', Receipt),
  tool('searches-due-diligence', 'Searches & Due Diligence', 'Track property searches, review findings, chase providers and export due diligence reports.', ShieldCheck),
  tool('court-bundle', 'Court Bundle', 'Assemble court bundles with indexed pagination, compliance checks, redactions and export.', BookOpen),
  tool('inheritance-tax', 'Inheritance Tax', 'Calculate Irish CAT, manage probate checklists, and generate grant and beneficiary documents.', Landmark),
  tool('undertakings-register', 'Undertakings Register', 'Track undertakings given and received, monitor due dates, chase outstanding items and export register reports.', Handshake),
  tool('deadline-diary', 'Deadline & Diary Tracker', 'Central diary for all case deadlines — auto-synced from tools, reminders, critical path and calendar exports.', CalendarClock),
  tool('firm-compliance', 'Firm Compliance', 'Firm-level reminders for practising certificate, PI insurance, AML policy, CPD and accounts year-end.', ClipboardCheck),
  tool('client-account', 'Client Account', 'Client account ledger, bank reconciliation, compliance monitoring and trust account reporting.', Wallet),
  tool('letters-notices', 'Letters & Notices Generator', 'Generate branded letters and notices from templates with smart case data merge, DOCX upload, and PDF export.', Mail),
  tool('statutory-declarations', 'Statutory Declarations & Affidavits', 'Draft statutory declarations and affidavits from firm templates with case data merge, jurat blocks, and DOCX/PDF export.', ScrollText),
  tool('leasehold-mud', 'Leasehold & MUD', 'Leasehold and multi-unit development conveyancing — checklists, compliance, apportionments, risk flags, and document generation.', Building2),
  tool('will-drafter', 'Will Drafter', 'Draft Irish wills and estate planning documents — wizard, assets, CAT planning, intestacy comparison, and template generation.', FilePenLine),
  tool('time-billing', 'Time Recording & Billing Assistant', 'Record time, manage staff rates, monitor WIP, and generate invoices with narrative billing documents.', Timer),
  tool('title-defects-resolver', 'Title Defects & Investigation Resolver', 'Identify title defects, run investigation checklists, model resolution scenarios, and generate client and lender documents.', ShieldAlert),
  tool('agricultural-farm', 'Agricultural Land & Farm Transactions Suite', 'Farm sale checklists, tax relief wizards, entitlements tracking, and agricultural document generation.', Tractor),
  tool('family-law-separation', 'Family Law (coming soon)', 'Not included in this release. Separation agreements and consent orders are planned; enable only for development. Use Letters & Notices and Court Bundle for family matters today.', HeartHandshake),
])

export const defaultOnToolIds: readonly string[] = Object.freeze([
  'matter-intake', 'contract-for-sale', 'searches-due-diligence', 'requisitions-on-title', 'stamp-duty',
  'closing-statement', 'pra-builder', 'title-defects-resolver', 'leasehold-mud', 'statutory-declarations',
  'letters-notices', 'deadline-diary', 'undertakings-register', 'firm-compliance',
])

export const optionalToolIds: readonly string[] = Object.freeze([
  'will-drafter', 'inheritance-tax', 'court-bundle', 'agricultural-farm', 'client-account', 'time-billing',
  'family-law-separation',
])

export const mobileToolIds: readonly string[] = Object.freeze(['deadline-diary'])
export const MOBILE_MEDIA_QUERY = '(max-width: 767px)'
export const deadlineDiaryPath = '/tools/deadline-diary'
export const ALWAYS_ON_TOOL_ID = 'deadline-diary'

const byId = new Map(toolRegistry.map((t) => [t.id, t]))

export function getTool(toolId: string | null | undefined): ToolDefinition | undefined {
  return toolId ? byId.get(toolId) : undefined
}

export function getAllTools(): readonly ToolDefinition[] {
  return toolRegistry
}

type SettingsLike = Pick<AppSettings, 'tools'> | { tools?: { enabled?: Record<string, boolean> } } | null | undefined

export function isToolEnabled(settings: SettingsLike, toolId: string): boolean {
  if (toolId === ALWAYS_ON_TOOL_ID) return true
  const map = settings?.tools?.enabled
  if (map && Object.prototype.hasOwnProperty.call(map, toolId) && typeof map[toolId] === 'boolean') return map[toolId]
  return defaultOnToolIds.includes(toolId)
}

export function getEnabledTools(settings?: SettingsLike): ToolDefinition[] {
  if (!settings) return [...toolRegistry]
  return toolRegistry.filter((t) => isToolEnabled(settings, t.id))
}

export function isMobileTool(toolId: string): boolean {
  return mobileToolIds.includes(toolId)
}

export function isMobileMode(): boolean {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return false
  return window.matchMedia(MOBILE_MEDIA_QUERY).matches
}

export function getVisibleTools(settings: SettingsLike, mobile: boolean = isMobileMode()): ToolDefinition[] {
  const enabled = getEnabledTools(settings ?? undefined)
  return mobile ? enabled.filter((t) => isMobileTool(t.id)) : enabled
}

export function useMediaQuery(query: string): boolean {
  const [matches, setMatches] = useState(() =>
    typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(query).matches : false,
  )
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return
    const mql = window.matchMedia(query)
    const onChange = () => setMatches(mql.matches)
    onChange()
    mql.addEventListener('change', onChange)
    return () => mql.removeEventListener('change', onChange)
  }, [query])
  return matches
}

export function useIsMobile(): boolean {
  return useMediaQuery(MOBILE_MEDIA_QUERY)
}

const defaultToolsByType: Record<string, readonly string[]> = {
  residential_purchase: ['contract-for-sale', 'requisitions-on-title', 'searches-due-diligence', 'stamp-duty', 'closing-statement', 'pra-builder'],
  residential_sale: ['contract-for-sale'],
  purchase_and_sale: ['contract-for-sale', 'requisitions-on-title', 'searches-due-diligence', 'stamp-duty', 'closing-statement', 'pra-builder'],
  remortgage_transfer: ['pra-builder', 'stamp-duty', 'closing-statement'],
  probate_estate_sale: ['contract-for-sale', 'requisitions-on-title', 'searches-due-diligence', 'closing-statement', 'pra-builder', 'letters-notices', 'deadline-diary'],
  probate_administration: ['matter-intake', 'letters-notices', 'deadline-diary', 'statutory-declarations'],
  will_estate_planning: ['matter-intake', 'letters-notices', 'deadline-diary'],
  litigation_general: ['matter-intake', 'letters-notices', 'deadline-diary'],
  commercial_property: ['contract-for-sale', 'searches-due-diligence', 'stamp-duty', 'closing-statement', 'pra-builder', 'matter-intake'],
  family_law: ['matter-intake', 'deadline-diary', 'letters-notices'],
  other: ['matter-intake'],
}

export function defaultToolsForMatterType(matterType: string): string[] {
  return [...(Object.prototype.hasOwnProperty.call(defaultToolsByType, matterType) ? defaultToolsByType[matterType] : ['matter-intake'])]
}

/** The tools a new matter of this type is created with: the defaults that are switched on. */
export function enabledDefaultToolsForMatterType(matterType: string, settings: SettingsLike): string[] {
  return defaultToolsForMatterType(matterType).filter((id) => isToolEnabled(settings, id))
}

export const conveyancingMatterTypes: readonly string[] = Object.freeze([
  'residential_purchase', 'residential_sale', 'purchase_and_sale', 'remortgage_transfer', 'probate_estate_sale', 'commercial_property',
])

export function isConveyancingMatterType(matterType: string): boolean {
  return conveyancingMatterTypes.includes(matterType)
}

export type ToolAccess = 'usable' | 'desktop-only' | 'disabled'

export function checkToolAccess(toolId: string, settings: SettingsLike, mobile: boolean = isMobileMode()): ToolAccess {
  if (mobile && !isMobileTool(toolId)) return 'desktop-only'
  if (!getTool(toolId) || !isToolEnabled(settings, toolId)) return 'disabled'
  return 'usable'
}

export function toolPath(toolId: string): string {
  return `/tools/${toolId}`
}

// ---------------------------------------------------------------------------
// Tool groups of the navigation

export interface ToolNavGroup {
  id: 'conveyancing' | 'probate_wills' | 'family' | 'litigation' | 'accounts'
  label: string
  toolIds: readonly string[]
}

export interface ToolNavItem {
  id: string
  to: string
  label: string
  icon: LucideIcon
}

export const toolNavGroups: readonly ToolNavGroup[] = Object.freeze([
  { id: 'conveyancing', label: 'Conveyancing', toolIds: ['matter-intake', 'contract-for-sale', 'searches-due-diligence', 'requisitions-on-title', 'stamp-duty', 'closing-statement', 'pra-builder', 'title-defects-resolver', 'leasehold-mud', 'statutory-declarations'] },
  { id: 'probate_wills', label: 'Probate & Wills', toolIds: ['inheritance-tax', 'will-drafter'] },
  { id: 'family', label: 'Family', toolIds: ['family-law-separation'] },
  { id: 'litigation', label: 'Practice & risk', toolIds: ['undertakings-register', 'court-bundle'] },
  { id: 'accounts', label: 'Ops & letters', toolIds: ['deadline-diary', 'firm-compliance', 'letters-notices', 'client-account', 'time-billing'] },
])

export function isToolAllowedOnDevice(toolId: string, mobile: boolean = isMobileMode()): boolean {
  return mobile ? isMobileTool(toolId) : true
}

export function buildToolNavigation(
  settings: SettingsLike,
  mobile: boolean = isMobileMode(),
): Array<{ group: ToolNavGroup; items: ToolNavItem[] }> {
  const enabled = new Set(getEnabledTools(settings ?? undefined).map((t) => t.id))
  const result: Array<{ group: ToolNavGroup; items: ToolNavItem[] }> = []
  for (const group of toolNavGroups) {
    const items: ToolNavItem[] = []
    for (const id of group.toolIds) {
      const def = getTool(id)
      if (!def || !enabled.has(id) || !isToolAllowedOnDevice(id, mobile)) continue
      items.push({ id, to: toolPath(id), label: def.name, icon: def.icon })
    }
    if (items.length) result.push({ group, items })
  }
  return result
}

const groupsByType: Record<string, readonly ToolNavGroup['id'][]> = {
  family_law: ['family', 'litigation', 'accounts'],
  probate_administration: ['probate_wills', 'accounts', 'litigation'],
  will_estate_planning: ['probate_wills', 'accounts', 'litigation'],
  litigation_general: ['litigation', 'accounts'],
}

export function toolGroupsForMatterType(matterType: string, settings: SettingsLike, mobile: boolean = isMobileMode()) {
  const all = buildToolNavigation(settings, mobile)
  if (isConveyancingMatterType(matterType)) return all
  const wanted = groupsByType[matterType]
  if (wanted) return all.filter((g) => wanted.includes(g.group.id))
  return all.filter((g) => g.group.id !== 'conveyancing')
}
