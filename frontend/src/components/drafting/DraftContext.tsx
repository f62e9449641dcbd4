// A drafting tool's screens (the will drafter's and the separation tool's)
// over one working copy of the matter's drafted document, autosaved 1.5 s
// after the last edit, with the signed-in profile that acts; and the tool
// they are shown for: its id, name, command wrappers and texts.
import { createContext, useContext, useMemo, type ComponentType, type ReactNode } from 'react'
import type { LucideIcon } from 'lucide-react'
import type { TemplateToolWords } from '../tool/templates/words'
import { toolDocumentKeys, useToolDocument, type ToolDocument, workspaceContext } from '../tool/useToolDocument'
import { useSession } from '../../providers/ProfileProvider'
import type { DraftingApi, WillDraftDetail } from './records'
import { AUTOSAVE_MS, completeDraft, keepWarningMarks, willWords, type DraftScreen, type DraftTab, type DraftWords, type MatterWord } from './model'
import { reasonToast } from '../../lib/failToast'

// A failed autosave says the back end's reason, as every failure of a draft does.
const saveFailed = (err: unknown) => reasonToast('Save failed', err)

export interface DraftingTool {
  /** The tool id ("will-drafter"). */
  id: string
  /** The tool's name as its pages head it ("Will Drafter"). */
  name: string
  /** The heading of its settings card, when it is not the name and " settings". */
  settingsTitle?: string
  /** Its element ids and test ids begin with this ("wd"). */
  idPrefix: string
  api: DraftingApi
  /** Its page's heading icon and the line under the heading. */
  icon: LucideIcon
  hubText: string
  /** The disclaimer its settings start from. */
  disclaimer: string
  /** What it calls its documents on the shared template screens (hub, editor, guide). */
  templateWords: TemplateToolWords
  /** The heading and line over its hub's guide, when it has them. */
  hubGuide?: { heading: string; text: string }
  /** What the tool's export tab offers besides the generated documents. */
  ExportExtras?: ComponentType<{ matterId: string }>
  /** Its workspace tabs, in order (the will drafter's by default). */
  tabs?: readonly DraftTab[]
  /** Further path segments and the screens they show (an older address, say). */
  tabAliases?: Readonly<Record<string, DraftScreen>>
  /** The headings and lines of its shared screens (the will drafter's by default). */
  words?: DraftWords
  /** What its own texts call the matter: the will drafter's say "case" (the default), the separation tool's "matter". */
  matterWord?: MatterWord
  /**
   * A draft that could not be read is told in the fixed words "Failed to
   * load" alone (an error the page raised itself keeps its message); without
   * this the back end's reason is shown in their place.
   */
  fixedLoadFailure?: boolean
}

const ToolContext = createContext<DraftingTool | null>(null)

export function DraftToolProvider({ tool, children }: { tool: DraftingTool; children: ReactNode }) {
  return <ToolContext.Provider value={tool}>{children}</ToolContext.Provider>
}

/** The tool's words for its shared screens. */
export function useDraftWords(): DraftWords {
  return useDraftTool().words ?? willWords
}

export function useDraftTool(): DraftingTool {
  const tool = useContext(ToolContext)
  if (!tool) throw new Error('useDraftTool must be used within DraftToolProvider')
  return tool
}

export interface WdState extends ToolDocument<WillDraftDetail, null> {
  actor: string | null
}

const workspace = workspaceContext<WdState>('useWd', 'WdProvider')
export const useWd = workspace.useWorkspace

export function draftKeys(toolId: string) {
  return {
    ...toolDocumentKeys(toolId),
    versions: (matterId: string) => [`${toolId}-versions`, matterId] as const,
    planning: (matterId: string, draft: string) => [`${toolId}-planning`, matterId, draft] as const,
  }
}

export function useDraftKeys() {
  const { id } = useDraftTool()
  return useMemo(() => draftKeys(id), [id])
}

// The draft carries everything it is judged by; there is nothing further to read.
const evaluate = async () => null

export function WdProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const tool = useDraftTool()
  const session = useSession()
  const read = useMemo(() => async (id: string) => completeDraft(await tool.api.getDetail(id)), [tool])
  const save = useMemo(() => async (d: WillDraftDetail) => keepWarningMarks(completeDraft(await tool.api.saveDetail(d)), d), [tool])
  const doc = useToolDocument({ keyRoot: tool.id, matterId, read, save, evaluate, delayMs: AUTOSAVE_MS, onError: saveFailed })
  const actor = session?.profileId ?? null
  const value = useMemo<WdState>(() => ({ ...doc, actor }), [doc, actor])
  return <workspace.Provider value={value}>{children}</workspace.Provider>
}
