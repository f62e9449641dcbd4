// What a tool tells the shell about itself. Each tool's folder has an
// `index.ts` whose default export is one `defineTool({...})`; the registry
// (`lib/tools.ts`) finds every such file, so adding a tool adds a folder and
// touches no shared file.
//
// This module imports nothing of the shell, and a tool's `index.ts` imports
// only this module and its icon: its screens are named by loaders
// (`() => import('./SomePage')`) and fetched the first time they are shown,
// so the registry never pulls a page (or a page's imports) into the start-up
// bundle, and no page can form an import cycle with the registry.
import type { ComponentType } from 'react'
import type { LucideIcon } from 'lucide-react'

export interface WorkspaceProps {
  matterId: string
}

/** What a tool's panel on the matter hub's overview is given. */
export interface HubPanelProps {
  matterId: string
  matterType: string
  /** The tool is switched on and used by the matter. */
  attached: boolean
}

/** Who is asking: the signed-in profile, and whether it is the master (the back end checks both). */
export interface HomeViewer {
  viewerProfileId: string
  viewerIsMaster: boolean
}

/** A tool's figure on the home dashboard. */
export interface HomeFigure {
  /** The figure as shown ("3", "€1,250.00"). */
  value: string
  /** Drawn as needing attention (a red border). */
  alert?: boolean
  /** A line under the figure ("2 overdue"). */
  note?: string
}

/** A row the tool adds to the dashboard's "Needs attention" list. */
export interface AttentionRow {
  id: string
  /** The matter the row is about; the dashboard shows that matter's reference and client when it knows them. */
  matterId?: string
  reference: string
  client: string
  reason: string
  href: string
}

/** What a tool's home card reads, loaded the first time the dashboard shows. */
export interface HomeCardReaders {
  figure: (viewer: HomeViewer) => Promise<HomeFigure>
  /** Its rows for "Needs attention" (`today` is the day as "YYYY-MM-DD"). */
  attention?: (viewer: HomeViewer, today: string) => Promise<AttentionRow[]>
}

/** A document the document room generated through a tool: its Word file and its PDF. */
export interface RoomGeneratedDocument {
  id: string | null
  title: string
  output_docx_path: string | null
  output_pdf_path: string | null
}

/**
 * How the matter's document room fills one of the tool's firm Word templates
 * from the matter: the firm templates to choose from, the merged preview, and
 * the generation (which files the Word file and its PDF among the matter's documents).
 */
export interface DocumentRoomGenerator {
  listFirmTemplates: (profileId: string | null) => Promise<{ id: string; title: string }[]>
  preview: (matterId: string, templateId: string) => Promise<{ html: string; unresolved_placeholders?: string[] | null }>
  generate: (matterId: string, templateId: string, profileId: string | null) => Promise<RoomGeneratedDocument>
  /** Save-as and open actions for what was generated; without them the room points to its file list. */
  ExportActions?: ComponentType<{ document: RoomGeneratedDocument }>
}

/** Loads a screen the first time it is shown (a dynamic import of the tool's own file). */
export type ScreenLoader<P = object> = () => Promise<{ default: ComponentType<P> }>

export type ToolNavGroupId = 'conveyancing' | 'probate_wills' | 'family' | 'litigation' | 'accounts'

/** A page of the tool at its own address, below the app frame. */
export interface ToolRoute {
  /** Relative to the root, e.g. "tools/matter-intake/wizard/:draftId". */
  path: string
  /** The page; without one the address shows "not yet available" under `title`. */
  load?: ScreenLoader
  title?: string
}

export interface ToolRegistration {
  /** The tool's id as the back end knows it; also the name of its folder. */
  id: string
  name: string
  description: string
  icon: LucideIcon
  /** Place among all tools (tool cards, the hub's "Add tool" list). */
  order: number
  /** Group and place in the tools navigation; without it the tool is never listed there. */
  nav?: { group: ToolNavGroupId; order: number }
  /**
   * `defaultOn`: switched on until the firm says otherwise; `order`: place in
   * Settings → Tools (within its section); `alwaysOn`: cannot be switched off.
   */
  enablement: { defaultOn: boolean; order: number; alwaysOn?: boolean }
  /** Offered on a phone (the companion shows only such tools). */
  mobile?: boolean
  /** The matter workspace, at /matters/:id/<sub-page>?tool=<id>; without it a placeholder. */
  workspace?: ScreenLoader<WorkspaceProps>
  /** The matter sub-pages (besides "overview") the workspace answers. */
  subPages?: readonly string[]
  /**
   * A page of its own at /tools/<id> (`load`, or "not yet available" until it
   * is built). Without `hub` the tool gets the shared tool hub.
   */
  hub?: { load?: ScreenLoader }
  /** Further pages of the tool. */
  routes?: readonly ToolRoute[]
  /** The tool's settings page at /<id>/settings; `disabledMessage` guards it while the tool is off. */
  settingsPage?: { load?: ScreenLoader; disabledMessage?: string }
  /**
   * A panel of the tool on the matter hub's overview (desktop only). It is
   * shown for every matter; the panel itself shows nothing where it does not apply.
   * A `card` is a tool summary, set with the others in the overview's two-column grid,
   * by ascending `cardOrder` (the risks of the title first, the money last).
   */
  hubPanel?: { load: ScreenLoader<HubPanelProps>; card?: boolean; cardOrder?: number }
  /**
   * An element the application keeps mounted on every screen while the tool
   * is switched on (a watcher that raises alerts, say). It renders inside the
   * signed-in session, beside the router (so outside the router's context:
   * on the app frame's pages and the portal's alike); it should draw little
   * or nothing itself.
   */
  shellElement?: { load: ScreenLoader }
  /**
   * Generation from the tool's firm Word templates in a matter's document
   * room ("Generate from client file"), offered while the tool is on the matter;
   * `label` names the tool in the room's choice.
   */
  documentRoomGenerator?: { label: string; order: number; load: () => Promise<{ default: DocumentRoomGenerator }> }
  /**
   * A small chip the app frame shows under its brand (in the sidebar, or the
   * phone's top bar) on every screen, whether or not the tool is switched on:
   * a timer left running still counts. It renders nothing when it has nothing to say.
   */
  frameIndicator?: { load: ScreenLoader }
  /** The tool's group in the firm template library. */
  firmTemplateScope?: { label: string; order: number }
  /**
   * Its figure card on the home dashboard, shown while the tool is switched
   * on (a tool the back end lacks shows no card); `testId` is the card's test
   * id. With `attentionLabel` ("overdue deadlines") the tool also adds rows
   * to "Needs attention", and the dashboard names them so when they cannot be checked.
   */
  /**
   * `href`: where a click on the card leads. It leads there while the figure
   * is on its way and when it could not be read too: the tool's own page is
   * where the user goes to see what the card could not show.
   */
  homeCard?: { testId: string; label: string; icon: LucideIcon; order: number; href?: string; attentionLabel?: string; load: () => Promise<{ default: HomeCardReaders }> }
  /**
   * Called after the matter hub saved a change to a matter, with the names of
   * the fields it changed (the diary re-reads its deadlines when the key dates moved).
   */
  afterMatterSaved?: { load: () => Promise<{ default: (matterId: string, changed: readonly string[]) => Promise<void> }> }
  /**
   * The browser's local storage keys where the tool keeps what the signed-in
   * profile typed or was shown (a case's figures, say). They are removed when
   * the profile signs out or another signs in, so the next person at the
   * machine does not open on them.
   */
  profileStorageKeys?: readonly string[]
}

/** Marks a tool's registration (and lets the compiler check its shape). */
export function defineTool(registration: ToolRegistration): ToolRegistration {
  return registration
}
