// The requisitions workspace's state: the matter, the working copy of its
// requisitions document with its autosave, and the evaluation of what is stored.
import { createContext, useContext, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { rotApi, type RotEvaluation, type RotMatterDetail } from './api'

export { failToast } from '../../lib/failToast'

export type RotState = ToolDocument<RotMatterDetail, RotEvaluation>

const Ctx = createContext<RotState | null>(null)

export function useRot(): RotState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useRot must be used within RotProvider')
  return state
}

/** The query keys of the workspace. */
export const rotKeys = toolDocumentKeys('rot')

export function RotProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const doc = useToolDocument({ keyRoot: 'rot', matterId, read: rotApi.getDetail, save: rotApi.saveDetail, evaluate: rotApi.evaluate })
  return <Ctx.Provider value={doc}>{children}</Ctx.Provider>
}
