// The will workspace's state: the matter, the working copy of its will draft
// autosaved 1.5 s after the last edit, and the signed-in profile that acts.
import { useMemo, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument, workspaceContext } from '../../components/tool/useToolDocument'
import { useSession } from '../../providers/ProfileProvider'
import { wdApi, type WillDraftDetail } from './api'
import { AUTOSAVE_MS, completeDraft } from './model'

export interface WdState extends ToolDocument<WillDraftDetail, null> {
  actor: string | null
}

const workspace = workspaceContext<WdState>('useWd', 'WdProvider')
export const useWd = workspace.useWorkspace

const KEY_ROOT = 'will-drafter'

export const wdKeys = {
  ...toolDocumentKeys(KEY_ROOT),
  versions: (matterId: string) => ['will-drafter-versions', matterId] as const,
  planning: (matterId: string, draft: string) => ['will-drafter-planning', matterId, draft] as const,
}

const read = async (matterId: string) => completeDraft(await wdApi.getDetail(matterId))
const save = async (d: WillDraftDetail) => completeDraft(await wdApi.saveDetail(d))
// The draft carries everything it is judged by; there is nothing further to read.
const evaluate = async () => null

export function WdProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const session = useSession()
  const doc = useToolDocument({ keyRoot: KEY_ROOT, matterId, read, save, evaluate, delayMs: AUTOSAVE_MS })
  const actor = session?.profileId ?? null
  const value = useMemo<WdState>(() => ({ ...doc, actor }), [doc, actor])
  return <workspace.Provider value={value}>{children}</workspace.Provider>
}
