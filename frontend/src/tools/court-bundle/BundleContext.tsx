// The bundle workspace's state: the matter, the working copy of its bundle
// workspace with its autosave (600 ms after the last change), and the
// signed-in profile that acts. Each time the stored copy moves, the bundle is
// checked again in the background, so the stored report follows the bundle
// without the user running the check; the screen shows the report it holds
// and the one the user asks for, not this one.
// A failed action says its own fixed words: the back end's refusal text is
// never shown, only the message of a failure the front end raised itself.
import { createContext, useCallback, useContext, useMemo, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { useSession } from '../../providers/ProfileProvider'
import { courtBundleApi, type BundleWorkspaceDetail, type ComplianceReport } from './api'
import { AUTOSAVE_MS, newWorkspaceDetail } from './model'

import { fixedToast } from '../../lib/failToast'

/** A failed action in the tool's words: its fixed text, or the message of an error the screen itself raised. */
export const actionFailed = (text: string, err?: unknown) => fixedToast(text, err, { ownErrors: true })

export interface BundleState extends ToolDocument<BundleWorkspaceDetail, ComplianceReport> {
  actor: string | null
  /**
   * Stores what was typed before an action that changes the stored workspace
   * (an import, a template, the sample); false when that save failed (its
   * toast says so) and the action should not run.
   */
  flush: () => Promise<boolean>
}

const Ctx = createContext<BundleState | null>(null)

export function useBundle(): BundleState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useBundle must be used within BundleProvider')
  return state
}

const KEY_ROOT = 'court-bundle'

export const bundleKeys = {
  ...toolDocumentKeys(KEY_ROOT),
  templates: ['court-bundle-templates'] as const,
  suggestions: (matterId: string) => ['court-bundle-suggestions', matterId] as const,
  comments: (matterId: string, bundleId: string) => ['court-bundle-comments', matterId, bundleId] as const,
  versions: (matterId: string) => ['court-bundle-versions', matterId] as const,
  preview: (matterId: string) => ['court-bundle-preview', matterId] as const,
}

const saveFailed = (err: unknown) => actionFailed('Save failed', err)

// A matter whose workspace the back end answers as nothing gets a new one to
// work on (its first change stores it), rather than a screen saying the
// matter is not found.
const readDetail = async (matterId: string): Promise<BundleWorkspaceDetail> => (await courtBundleApi.getDetail(matterId)) ?? newWorkspaceDetail(matterId)

export function BundleProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const session = useSession()
  const doc = useToolDocument({ keyRoot: KEY_ROOT, matterId, read: readDetail, save: courtBundleApi.saveDetail, evaluate: courtBundleApi.evaluateCompliance, delayMs: AUTOSAVE_MS, onError: saveFailed })
  const actor = session?.profileId ?? null
  // A change still waiting for its autosave when an action runs would either
  // be dropped when the action's answer replaces the working copy, or, sent
  // after the action, store the copy from before it over the action's work.
  // The document's own step sends it (or one whose save failed) first.
  const { saveWaitingEdit } = doc
  const flush = useCallback(() => saveWaitingEdit().then(() => true, () => false), [saveWaitingEdit])
  const value = useMemo<BundleState>(() => ({ ...doc, actor, flush }), [doc, actor, flush])
  return <Ctx.Provider value={value}>{children}</Ctx.Provider>
}
