// The estate workspace's state: the matter and the working copy of its
// estate document, autosaved 600 ms after the last edit; each save's answer
// (recalculated by the back end) becomes the copy shown.
import { createContext, useContext, useMemo, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument } from '../../components/tool/useToolDocument'
import { fixedToast, fixedWords } from '../../lib/failToast'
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
// A refused save is the tab bar's "error" with the edits kept; its toast
// says the tool's own words, never the back end's.
const saveFailed = (err: unknown) => fixedToast('Save failed', err, { ownErrors: true })

export function ItProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const doc = useToolDocument({ keyRoot: TOOL_ID, matterId, read, save, delayMs: AUTOSAVE_MS, onError: saveFailed })
  // A read the back end refused is told in the workspace's own words; only a
  // failure the page raised itself says its message.
  const state = useMemo(() => (doc.loadError ? { ...doc, error: fixedWords('Failed to load matter', doc.loadError) } : doc), [doc])
  return <Ctx.Provider value={state}>{children}</Ctx.Provider>
}
