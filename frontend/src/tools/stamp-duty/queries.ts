// The stamp duty tool's reads through the query cache.
import { useCallback } from 'react'
import { useQuery } from '@tanstack/react-query'
import { useStoredDocument } from '../../components/tool/useToolDocument'
import { fixedToast } from '../../lib/failToast'
import * as sd from './api'
import type { StampDutyDetail } from './api'
import { SAVE_DELAY_MS } from './rules'

export const stampDutyKeys = {
  detail: (matterId: string) => ['stamp-duty', matterId] as const,
  context: (matterId: string) => ['stamp-duty-context', matterId] as const,
  rateTable: ['sd-rate-table'] as const,
}

export function useStampDutyContext(matterId: string | null) {
  return useQuery({ queryKey: stampDutyKeys.context(matterId ?? ''), queryFn: () => sd.getMatterContext(matterId!), enabled: !!matterId })
}

export function useRateTable() {
  return useQuery({ queryKey: stampDutyKeys.rateTable, queryFn: sd.getRateTable, staleTime: Infinity })
}

/**
 * The workspace's working copy of the matter's document (the shared tool
 * document), saved 600 ms after the last edit. Each save's answer (every
 * scenario recalculated by the back end) is written into the cache, which is
 * also the copy the autosave follows; it is taken over only when no newer
 * edit waits, so the last edit is never dropped. A failed save is told in
 * the tool's own words alone, as its other failures are: the header's status
 * says "error" and the edits stay on screen.
 */
const saveFailed = (err: unknown) => fixedToast('Save failed', err)

export function useStampDutyDocument(matterId: string) {
  const read = useCallback(() => sd.getDetail(matterId), [matterId])
  const doc = useStoredDocument<StampDutyDetail>({ queryKey: stampDutyKeys.detail(matterId), read, save: sd.saveDetail, delayMs: SAVE_DELAY_MS, onError: saveFailed, enabled: !!matterId })
  return { value: doc.value, status: doc.status, edit: doc.edit, saveNow: doc.saveNow, saveWaitingEdit: doc.saveWaitingEdit, load: doc.replace, savedAt: doc.savedAt, loadError: doc.loadError }
}
