// The bundle workspace's state: the matter, the working copy of its bundle
// workspace with its autosave (600 ms after the last change), and the
// signed-in profile that acts. Each time the stored copy moves, the bundle is
// checked again in the background, so the stored report follows the bundle
// without the user running the check; the screen shows the report it holds
// and the one the user asks for, not this one.
import { createContext, useContext, useMemo, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { useSession } from '../../providers/ProfileProvider'
import { courtBundleApi, type BundleWorkspaceDetail, type ComplianceReport } from './api'
import { AUTOSAVE_MS } from './model'

export { failToast } from '../../lib/failToast'

export interface BundleState extends ToolDocument<BundleWorkspaceDetail, ComplianceReport> {
  actor: string | null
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

export function BundleProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const session = useSession()
  const doc = useToolDocument({ keyRoot: KEY_ROOT, matterId, read: courtBundleApi.getDetail, save: courtBundleApi.saveDetail, evaluate: courtBundleApi.evaluateCompliance, delayMs: AUTOSAVE_MS })
  const actor = session?.profileId ?? null
  const value = useMemo<BundleState>(() => ({ ...doc, actor }), [doc, actor])
  return <Ctx.Provider value={value}>{children}</Ctx.Provider>
}
