// The letters workspace's state for one matter: the letters detail as the
// shared tool document holds it (read once, kept saved by the page's
// autosave) and the drafts typed on the Generate tab, kept with the matter.
// Both stay while the user moves between the tabs; the frame's save state is
// the two together, so "All changes saved" means the typed letter too.
import { useCallback, useMemo, type ReactNode } from 'react'
import { combinedSaveStatus, useStoredDrafts, type StoredDrafts } from '../../components/tool/documents'
import { useToolDocument, workspaceContext } from '../../components/tool/useToolDocument'
import type { SaveStatus } from '../../lib/useAutosave'
import { lettersApi, type LngMatterDetail } from './api'
import { LETTERS_TOOL_ID, normaliseDetail, type LoadedLngMatterDetail } from './model'

export interface LngContextValue {
  matterId: string
  detail: LngMatterDetail | null
  loading: boolean
  error: string | null
  /** The detail's and the drafts' save state as one. */
  saveStatus: SaveStatus
  /** The Generate tab's drafts. */
  drafts: StoredDrafts
  /** Reads the detail again (after a letter was generated, say). */
  refresh: () => Promise<void>
}

const workspace = workspaceContext<LngContextValue>('useLng', 'LngProvider')
export const useLng = workspace.useWorkspace

export const AUTOSAVE_DELAY_MS = 1500

const readDetail = async (matterId: string) => normaliseDetail(await lettersApi.getDetail(matterId) as LoadedLngMatterDetail)
const saveDetail = async (d: LngMatterDetail) => normaliseDetail(await lettersApi.saveDetail(d) as LoadedLngMatterDetail)

export function LngProvider({ matterId, children }: { matterId: string; children: ReactNode }) {
  const doc = useToolDocument<LngMatterDetail>({ keyRoot: LETTERS_TOOL_ID, matterId, read: readDetail, save: saveDetail, delayMs: AUTOSAVE_DELAY_MS })
  const drafts = useStoredDrafts(matterId, LETTERS_TOOL_ID)
  const { refreshDetail } = doc
  const refresh = useCallback(() => refreshDetail(), [refreshDetail])
  // A refusal from the back end arrives as its text and reads "Failed to
  // load"; an error the page raised itself (an answer that did not read) is
  // told in its own words, so the user learns what went wrong.
  const error = doc.error ? (doc.loadError instanceof Error && doc.loadError.message ? doc.loadError.message : 'Failed to load') : null
  const saveStatus = combinedSaveStatus(doc.saveStatus, drafts.status)
  const value = useMemo<LngContextValue>(
    () => ({ matterId, detail: doc.detail, loading: doc.loading, error, saveStatus, drafts, refresh }),
    [matterId, doc.detail, doc.loading, error, saveStatus, drafts, refresh],
  )
  return <workspace.Provider value={value}>{children}</workspace.Provider>
}
