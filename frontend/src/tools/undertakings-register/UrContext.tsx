// The register workspace's state: the matter, the working copy of its
// register document with its autosave, the evaluation of what is stored,
// and the signed-in profile that acts.
import { useCallback, useMemo, useState, type ReactNode } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { combinedSaveStatus } from '../../components/tool/documents'
import { toolDocumentKeys, useToolDocument, type ToolDocument, workspaceContext } from '../../components/tool/useToolDocument'
import type { SaveStatus } from '../../lib/useAutosave'
import { useSession } from '../../providers/ProfileProvider'
import { urApi, type UrMatterDetail, type UrReadiness } from './api'

export { failToast, reasonToast } from '../../lib/failToast'

export interface UrState extends ToolDocument<UrMatterDetail, UrReadiness> {
  actor: string | null
  /** The open undertaking form reports its own save state here; `saveStatus` joins it with the register's. */
  setFormStatus: (status: SaveStatus) => void
}

const workspace = workspaceContext<UrState>('useUr', 'UrProvider')
export const useUr = workspace.useWorkspace

const KEY_ROOT = 'undertakings-register'

export const urKeys = {
  ...toolDocumentKeys(KEY_ROOT),
  chase: (matterId: string) => ['undertakings-register-chase', matterId] as const,
  audit: (matterId: string) => ['undertakings-register-audit', matterId] as const,
  versions: (matterId: string) => ['undertakings-register-versions', matterId] as const,
  templates: ['undertakings-register-templates'] as const,
}

export function UrProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const queryClient = useQueryClient()
  const session = useSession()
  const doc = useToolDocument({ keyRoot: KEY_ROOT, matterId, read: urApi.getDetail, save: urApi.saveDetail, evaluate: urApi.evaluate, loadFailedText: 'Failed to load matter' })

  // An action that changed the register (an undertaking, an import, a
  // restore) also wrote to its audit trail.
  const { refreshDetail: refreshDocument } = doc
  const refreshDetail = useCallback(async (answered?: UrMatterDetail | null) => {
    await refreshDocument(answered)
    await queryClient.invalidateQueries({ queryKey: urKeys.audit(matterId) })
  }, [refreshDocument, queryClient, matterId])

  const actor = session?.profileId ?? null
  const [formStatus, setFormStatus] = useState<SaveStatus>('idle')
  const saveStatus = combinedSaveStatus(doc.saveStatus, formStatus)
  const value = useMemo<UrState>(() => ({ ...doc, saveStatus, refreshDetail, actor, setFormStatus }), [doc, saveStatus, refreshDetail, actor])
  return <workspace.Provider value={value}>{children}</workspace.Provider>
}
