// The tools, which of them are switched on, and the tools each matter type
// starts with. Every tool registers itself from its own folder
// (`src/tools/<id>/index.ts`, see `toolDefinition.ts`); this module only
// collects them. Its screens are lazy components, loaded the first time they
// are shown. Enablement is a pure function of the settings document, so it is
// re-read at every use. The matter types and their default tools are the back
// end's (`src/generated/matterTypes.json`, written from it by the build).
import { lazy, useEffect, useState, type ComponentType, type LazyExoticComponent } from 'react'
import type { LucideIcon } from 'lucide-react'
import type { AppSettings } from '../api/settings'
import { codeLabel } from './codeLabel'
import backendMatterTypes from '../generated/matterTypes.json'
import type { DocumentRoomGenerator, HubPanelProps, ToolNavGroupId, ToolRegistration, ToolRoute, WorkspaceProps } from './toolDefinition'

export type { HubPanelProps, WorkspaceProps } from './toolDefinition'

export interface ToolDefinition {
  id: string
  name: string
  description: string
  icon: LucideIcon
  /** The matter sub-pages (besides "overview") its workspace answers. */
  subPages: readonly string[]
  /** Further pages of the tool, below the app frame. */
  routes: readonly ToolRoute[]
  /** Loaded the first time it is rendered; null until the tool's workspace is built (the case says it is not available). */
  Workspace: LazyExoticComponent<ComponentType<WorkspaceProps>> | null
  /** The tool's own page at /tools/<id>: a component, "pending" (not built yet), or null for the shared tool hub. */
  Hub: LazyExoticComponent<ComponentType> | 'pending' | null
  /** The tool's settings page, when it has one (null: not built yet). */
  settingsPage: { Page: LazyExoticComponent<ComponentType> | null; disabledMessage: string | null } | null
  /** Its panel on the matter hub's overview, when it has one. */
  HubPanel: LazyExoticComponent<ComponentType<HubPanelProps>> | null
  /** The panel is a summary card, laid out in the overview's grid of cards. */
  hubPanelIsCard: boolean
  /** Its place among the overview's cards (ascending). */
  hubCardOrder: number
  /** What it keeps mounted in the app frame on every screen, when anything. */
  ShellElement: LazyExoticComponent<ComponentType> | null
  /** Its chip under the app frame's brand, when it has one. */
  FrameIndicator: LazyExoticComponent<ComponentType> | null
  registration: ToolRegistration
}

function definition(r: ToolRegistration): ToolDefinition {
  return Object.freeze({
    id: r.id,
    name: r.name,
    description: r.description,
    icon: r.icon,
    subPages: Object.freeze([...(r.subPages ?? [])]),
    routes: Object.freeze([...(r.routes ?? [])]),
    Workspace: r.workspace ? lazy(r.workspace) : null,
    Hub: r.hub ? (r.hub.load ? lazy(r.hub.load) : 'pending') : null,
    settingsPage: r.settingsPage
      ? { Page: r.settingsPage.load ? lazy(r.settingsPage.load) : null, disabledMessage: r.settingsPage.disabledMessage ?? null }
      : null,
    HubPanel: r.hubPanel ? lazy(r.hubPanel.load) : null,
    hubPanelIsCard: r.hubPanel?.card === true,
    hubCardOrder: r.hubPanel?.cardOrder ?? 0,
    ShellElement: r.shellElement ? lazy(r.shellElement.load) : null,
    FrameIndicator: r.frameIndicator ? lazy(r.frameIndicator.load) : null,
    registration: r,
  })
}

/** The tools that generate documents in a matter's document room, in their order. */
export function documentRoomGenerators(): { toolId: string; label: string; load: () => Promise<{ default: DocumentRoomGenerator }> }[] {
  return toolRegistry
    .flatMap((t) => (t.registration.documentRoomGenerator ? [{ toolId: t.id, ...t.registration.documentRoomGenerator }] : []))
    .sort((a, b) => a.order - b.order)
    .map(({ toolId, label, load }) => ({ toolId, label, load }))
}

/** The registrations found in `tools/<id>/index.ts`; the folder must carry the tool's id. */
export function collectRegistrations(modules: Record<string, { default: ToolRegistration }>): ToolRegistration[] {
  const out: ToolRegistration[] = []
  for (const [path, module] of Object.entries(modules)) {
    const folder = path.split('/').slice(-2, -1)[0]
    const r = module.default
    if (!r || r.id !== folder) throw new Error(`The tool registered in ${path} must have the id "${folder}"`)
    out.push(r)
  }
  return out.sort((a, b) => a.order - b.order || a.id.localeCompare(b.id))
}

const registrations = collectRegistrations(import.meta.glob<{ default: ToolRegistration }>('../tools/*/index.ts', { eager: true }))

export const toolRegistry: readonly ToolDefinition[] = Object.freeze(registrations.map(definition))

const enablementOrder = (a: ToolRegistration, b: ToolRegistration) => a.enablement.order - b.enablement.order

/** Switched on for a firm that has not said otherwise, in the order Settings → Tools lists them. */
export const defaultOnToolIds: readonly string[] = Object.freeze(registrations.filter((r) => r.enablement.defaultOn).sort(enablementOrder).map((r) => r.id))

/** Off until the firm switches them on, in the order Settings → Tools lists them. */
export const optionalToolIds: readonly string[] = Object.freeze(registrations.filter((r) => !r.enablement.defaultOn).sort(enablementOrder).map((r) => r.id))

/** Every tool's local storage keys that belong to the signed-in profile (see `profileStorageKeys`). */
export const profileStorageKeys: readonly string[] = Object.freeze(registrations.flatMap((r) => r.profileStorageKeys ?? []))

export const mobileToolIds: readonly string[] = Object.freeze(registrations.filter((r) => r.mobile).map((r) => r.id))
export const MOBILE_MEDIA_QUERY = '(max-width: 767px)'
export const ALWAYS_ON_TOOL_ID = 'deadline-diary'
export const deadlineDiaryPath = toolPath(ALWAYS_ON_TOOL_ID)
const alwaysOnToolIds = new Set(registrations.filter((r) => r.enablement.alwaysOn).map((r) => r.id))

const byId = new Map(toolRegistry.map((t) => [t.id, t]))

export function getTool(toolId: string | null | undefined): ToolDefinition | undefined {
  return toolId ? byId.get(toolId) : undefined
}

// The sources of a record that are not tools, by their own names.
const otherSources = new Map<string, string>([
  ['case-hub', 'Case Hub'],
  ['core', 'Matter record'],
])

// Older records name the intake tool by its short id.
const toolAliases = new Map<string, string>([['intake', 'matter-intake']])

/** What a name lookup shows for an id it does not know: the id in words, or the id as it is. */
export type UnknownToolId = 'in-words' | 'as-is'

/**
 * The name a screen gives a tool or another source of a record ("Time &
 * billing", "Case Hub"), looked up by the id the back end stores. A tool is
 * named as the sidebar and the tools page name it, so a renamed tool is
 * renamed everywhere. An id this build does not know (a newer installation's
 * tool, say) reads in words unless the caller asks for it as it is.
 */
export function toolName(toolId: string | null | undefined, unknown: UnknownToolId = 'in-words'): string {
  if (!toolId) return ''
  const known = getTool(toolAliases.get(toolId) ?? toolId)?.name ?? otherSources.get(toolId)
  if (known !== undefined) return known
  return unknown === 'as-is' ? toolId : codeLabel(toolId.replace(/-/g, ' '))
}

/** A tool or another source by its name, an unknown id in words: a tool id is never shown as it is stored. */
export function toolLabel(toolId: string | null | undefined): string {
  return toolName(toolId)
}

export function getAllTools(): readonly ToolDefinition[] {
  return toolRegistry
}

/** Every matter sub-page some tool answers, "overview" (every tool's landing page) first. */
export const matterToolSubPages: readonly string[] = Object.freeze([...new Set(['overview', ...toolRegistry.flatMap((t) => t.subPages)])])

type SettingsLike = Pick<AppSettings, 'tools'> | { tools?: { enabled?: Record<string, boolean> } } | null | undefined

export function isToolEnabled(settings: SettingsLike, toolId: string): boolean {
  if (alwaysOnToolIds.has(toolId)) return true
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

/**
 * Whether a page that is for wide windows only shows its "desktop only" notice.
 * Decided when the page opens (`openedAs` changes with each navigation), and
 * undone as soon as the window is wide: a window that starts narrow, or is
 * still taking its size, shows the page once it is wide, never the notice for
 * good. Between the two, no redraw decides it again (an answer that comes late
 * does not swap an open page for the notice, and what is typed in it stays).
 */
export function useOpenedInMobileMode(openedAs: string): boolean {
  const mobile = useIsMobile()
  const [opened, setOpened] = useState(() => ({ openedAs, mobile: isMobileMode() }))
  if (opened.openedAs !== openedAs || (opened.mobile && !mobile)) {
    const next = { openedAs, mobile: opened.openedAs !== openedAs ? isMobileMode() : false }
    setOpened(next)
    return next.mobile
  }
  return opened.mobile
}

// ---------------------------------------------------------------------------
// Matter types, as the back end defines them

export interface BackendMatterType {
  id: string
  label: string
  conveyancing: boolean
  default_tools: readonly string[]
}

export const backendMatterTypeList: readonly BackendMatterType[] = Object.freeze(backendMatterTypes.matter_types)
const matterTypesById = new Map(backendMatterTypeList.map((t) => [t.id, t]))
// The back end gives an unknown type the defaults of "other".
const fallbackDefaults: readonly string[] = matterTypesById.get('other')?.default_tools ?? []

export function defaultToolsForMatterType(matterType: string): string[] {
  return [...(matterTypesById.get(matterType)?.default_tools ?? fallbackDefaults)]
}

/** The tools a new matter of this type is created with: the defaults that are switched on. */
export function enabledDefaultToolsForMatterType(matterType: string, settings: SettingsLike): string[] {
  return defaultToolsForMatterType(matterType).filter((id) => isToolEnabled(settings, id))
}

export const conveyancingMatterTypes: readonly string[] = Object.freeze(backendMatterTypeList.filter((t) => t.conveyancing).map((t) => t.id))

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
  id: ToolNavGroupId
  label: string
  toolIds: readonly string[]
}

export interface ToolNavItem {
  id: string
  to: string
  label: string
  icon: LucideIcon
}

const navGroupLabels: ReadonlyArray<[ToolNavGroupId, string]> = [
  ['conveyancing', 'Conveyancing'],
  ['probate_wills', 'Probate & Wills'],
  ['family', 'Family'],
  ['litigation', 'Practice & risk'],
  ['accounts', 'Ops & letters'],
]

export const toolNavGroups: readonly ToolNavGroup[] = Object.freeze(
  navGroupLabels.map(([id, label]) => ({
    id,
    label,
    toolIds: registrations.filter((r) => r.nav?.group === id).sort((a, b) => a.nav!.order - b.nav!.order).map((r) => r.id),
  })),
)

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

const groupsByType: Record<string, readonly ToolNavGroupId[]> = {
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

// ---------------------------------------------------------------------------
// The firm template library's groups: the general one, then the tools that
// keep firm templates of their own.

const scoped = registrations.filter((r) => r.firmTemplateScope).sort((a, b) => a.firmTemplateScope!.order - b.firmTemplateScope!.order)

export const toolScopeLabels: Readonly<Record<string, string>> = Object.freeze(Object.fromEntries(scoped.map((r) => [r.id, r.firmTemplateScope!.label])))

/** A tool's card on the home dashboard, as the dashboard lists it. */
export interface HomeCardEntry {
  toolId: string
  card: NonNullable<ToolRegistration['homeCard']>
}

/** The home cards of the tools switched on, in their order. */
export function homeCards(settings: SettingsLike): HomeCardEntry[] {
  return registrations
    .filter((r) => r.homeCard && isToolEnabled(settings, r.id))
    .map((r) => ({ toolId: r.id, card: r.homeCard! }))
    .sort((a, b) => a.card.order - b.card.order)
}

/**
 * Tells the tools switched on that the hub saved a change to a matter
 * (`changed`: the names of the fields sent). A tool's failure to follow
 * does not undo the save; each is told in turn.
 */
export async function notifyMatterSaved(settings: SettingsLike, matterId: string, changed: readonly string[]): Promise<void> {
  for (const r of registrations) {
    if (!r.afterMatterSaved || !isToolEnabled(settings, r.id)) continue
    try {
      const follow = (await r.afterMatterSaved.load()).default
      await follow(matterId, changed)
    } catch {
      // The matter is saved; the tool catches up the next time it is opened.
    }
  }
}

/**
 * Where a tool opens from a matter: its workspace, or nowhere yet — a tool
 * whose screens are not part of this version. Screens say so rather than
 * offer a link to an empty page.
 */
export type ToolOpening = { kind: 'workspace' } | { kind: 'unavailable' }

export function toolOpening(tool: ToolDefinition | null | undefined): ToolOpening {
  return tool?.Workspace ? { kind: 'workspace' } : { kind: 'unavailable' }
}

/** The words a screen shows beside a tool that is not part of this version. */
export const TOOL_NOT_AVAILABLE = 'Not available in this version'
