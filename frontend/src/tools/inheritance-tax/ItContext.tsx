// The estate workspace's state: the matter and the working copy of its
// estate document, autosaved 600 ms after the last edit; each save's answer
// (recalculated by the back end) becomes the copy shown.
import { createContext, useContext, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { itApi, type InheritanceTaxDetail } from './api'
import { AUTOSAVE_MS, TOOL_ID } from './model'

export type ItState = ToolDocument<InheritanceTaxDetail, null>

const Ctx = createContext<ItState | null>(null)

export function useIt(): ItState {
  const state = useContext(Ctx)
  if (!state) throw new Error('useIt must be used within ItProvider')
  return state
}

export const itKeys = {
  ...toolDocumentKeys(TOOL_ID),
  versions: (matterId: string) => ['inheritance-tax-versions', matterId] as const,
  context: (matterId: string) => ['inheritance-tax-context', matterId] as const,
}

const read = (matterId: string) => itApi.getDetail(matterId)
const save = (d: InheritanceTaxDetail) => itApi.saveDetail(d)

export function ItProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const doc = useToolDocument({ keyRoot: TOOL_ID, matterId, read, save, delayMs: AUTOSAVE_MS })
  return <Ctx.Provider value={doc}>{children}</Ctx.Provider>
}
