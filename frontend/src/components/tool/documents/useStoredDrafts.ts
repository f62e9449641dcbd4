// The drafts of a tool's Generate tab kept with the matter, so text typed
// there survives leaving the tab or the page: held by the page's autosave
// (saved a pause after the last keystroke, and at once when the page is
// hidden or left) in the matter's tool documents under "<tool id>.drafts",
// a key no tool's back end writes. The save state says "saved" only once the
// back end has answered.
import { useCallback, useMemo } from 'react'
import { getToolData, upsertToolData } from '../../../api/toolData'
import { errorText } from '../../../lib/errorText'
import type { SaveStatus } from '../../../lib/useAutosave'
import { useStoredDocument } from '../useToolDocument'
import { readDrafts, type GenerateDrafts } from './rules'

/** Where a Generate tab's drafts live; without one they live as long as the tab is shown. */
export interface DraftsKeeper {
  /** The drafts (null while the stored ones are read: the tab waits for them). */
  value: GenerateDrafts | null
  /** Changes the drafts; a kept copy is saved after the pause. */
  edit: (change: (d: GenerateDrafts) => GenerateDrafts) => void
  /** Why the stored drafts could not be read (the tab says so instead of offering an editor that would not keep its text). */
  error?: string | null
}

export interface StoredDrafts extends DraftsKeeper {
  status: SaveStatus
}

/** The key of a tool's drafts among the matter's tool documents. */
export const draftsKey = (toolId: string) => `${toolId}.drafts`

/** The pause after the last keystroke before the drafts are saved. */
export const DRAFTS_SAVE_DELAY_MS = 800

function parse(text: string | null | undefined): GenerateDrafts {
  try {
    return readDrafts(text ? JSON.parse(text) : null)
  } catch {
    return readDrafts(null)
  }
}

/** The drafts of `toolId`'s Generate tab for one matter, kept with the matter. */
export function useStoredDrafts(matterId: string, toolId: string): StoredDrafts {
  const key = draftsKey(toolId)
  const read = useCallback(async () => parse((await getToolData(matterId, key))?.data_json), [matterId, key])
  const save = useCallback(async (d: GenerateDrafts) => parse((await upsertToolData(matterId, key, JSON.stringify(d))).data_json), [matterId, key])
  const doc = useStoredDocument({ queryKey: ['tool-drafts', key, matterId], read, save, delayMs: DRAFTS_SAVE_DELAY_MS, enabled: !!matterId })
  const error = doc.loadError ? errorText(doc.loadError, 'the saved drafts did not arrive') : null
  return useMemo(() => ({ value: doc.value, edit: doc.edit, status: doc.status, error }), [doc.value, doc.edit, doc.status, error])
}
