// The stamp duty tool's reads through the query cache.
import { useCallback, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { useAutosave } from '../../lib/useAutosave'
import * as sd from './api'
import type { StampDutyDetail } from './api'
import { SAVE_DELAY_MS } from './rules'

export const stampDutyKeys = {
  detail: (matterId: string) => ['stamp-duty', matterId] as const,
  context: (matterId: string) => ['stamp-duty-context', matterId] as const,
  rateTable: ['sd-rate-table'] as const,
}

export function useStampDutyDetail(matterId: string) {
  return useQuery({ queryKey: stampDutyKeys.detail(matterId), queryFn: () => sd.getDetail(matterId), enabled: !!matterId })
}

export function useStampDutyContext(matterId: string | null) {
  return useQuery({ queryKey: stampDutyKeys.context(matterId ?? ''), queryFn: () => sd.getMatterContext(matterId!), enabled: !!matterId })
}

export function useRateTable() {
  return useQuery({ queryKey: stampDutyKeys.rateTable, queryFn: sd.getRateTable, staleTime: Infinity })
}

/**
 * The workspace's working copy of the matter's document, saved 600 ms after
 * the last edit. Each save's answer (every scenario recalculated by the back
 * end) is written into the cache, which is also the copy the autosave
 * follows; it is taken over only when no newer edit waits, so the last edit
 * is never dropped.
 */
export function useStampDutyDocument(matterId: string) {
  const queryClient = useQueryClient()
  const stored = useStampDutyDetail(matterId)
  const [savedAt, setSavedAt] = useState<Date | null>(null)
  const save = useCallback(async (d: StampDutyDetail) => {
    const saved = await sd.saveDetail(d)
    queryClient.setQueryData(stampDutyKeys.detail(saved.matter_id), saved)
    setSavedAt(new Date())
    return saved
  }, [queryClient])
  const autosave = useAutosave(save, { source: stored.data, delayMs: SAVE_DELAY_MS })
  return { ...autosave, savedAt }
}
