// The requisitions workspace's state: the matter, the working copy of its
// requisitions document with its autosave, and the evaluation of what is stored.
import { useMemo, type ReactNode } from 'react'
import { toolDocumentKeys, useToolDocument, type ToolDocument, workspaceContext } from '../../components/tool/useToolDocument'
import { rotApi, type RotEvaluation, type RotMatterDetail } from './api'
import { fixedToast } from '../../lib/failToast'
import { blankDetail } from './model'

// Its failures show each action's own text, never the back end's words.
export { fixedToast } from '../../lib/failToast'

export type RotState = ToolDocument<RotMatterDetail, RotEvaluation>

const workspace = workspaceContext<RotState>('useRot', 'RotProvider')
export const useRot = workspace.useWorkspace

/** The query keys of the workspace. */
export const rotKeys = toolDocumentKeys('rot')

// A matter whose document the back end answers as nothing gets the blank
// document to work on; it is stored with the first edit, not before.
const readDetail = async (matterId: string): Promise<RotMatterDetail> => (await rotApi.getDetail(matterId)) ?? blankDetail(matterId)

// A save that fails is told in the same words as the tab bar's, as every
// other failure of the workspace is: its own text, never the back end's.
const saveFailed = (err: unknown) => fixedToast('Save failed', err)

export function RotProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const doc = useToolDocument({ keyRoot: 'rot', matterId, read: readDetail, save: rotApi.saveDetail, evaluate: rotApi.evaluate, onError: saveFailed })
  // A document that cannot be read says so in the workspace's own words, as
  // its actions' failures do.
  const state = useMemo(() => (doc.error ? { ...doc, error: 'Failed to load matter' } : doc), [doc])
  return <workspace.Provider value={state}>{children}</workspace.Provider>
}
