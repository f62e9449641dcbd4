// The closing statement's reads through the query cache. Everything about one
// matter's statement sits under ['cs', matterId], so one invalidation after an
// import, a sample or a restore refreshes the document and what hangs on it.
import { keepPreviousData, useQuery } from '@tanstack/react-query'
import { useEffect, useRef, useState } from 'react'
import * as cs from './api'
import type { CsDetail } from './api'
import { RECALC_DELAY_MS, calculationInputs } from './rules'

export const csKeys = {
  all: (matterId: string) => ['cs', matterId] as const,
  detail: (matterId: string) => ['cs', matterId] as const,
  calculation: (matterId: string, inputs: string) => ['cs', matterId, 'calculation', inputs] as const,
  warnings: (matterId: string, stamp: string | undefined) => ['cs', matterId, 'warnings', stamp] as const,
  checklist: (matterId: string, stamp: string | undefined) => ['cs', matterId, 'checklist', stamp] as const,
  context: (matterId: string) => ['cs', matterId, 'context'] as const,
  versions: (matterId: string) => ['cs', matterId, 'versions'] as const,
  preview: (matterId: string) => ['cs', matterId, 'preview'] as const,
}

/**
 * `value` as it was once `key` had stood unchanged for `delayMs`: a change of
 * `value` that leaves `key` as it was restarts nothing.
 */
function useSettledBy<T>(value: T, key: string, delayMs: number): T {
  const [settled, setSettled] = useState(value)
  const latest = useRef(value)
  latest.current = value
  useEffect(() => {
    const timer = setTimeout(() => setSettled(latest.current), delayMs)
    return () => clearTimeout(timer)
  }, [key, delayMs])
  return settled
}

/**
 * The statement calculated from the figures on screen, asked 250 ms after
 * they last changed (typing in a field the calculation does not read holds
 * nothing back); the previous answer stays available meanwhile.
 */
export function useCsCalculation(matterId: string, detail: CsDetail | null) {
  const settled = useSettledBy(detail, detail ? calculationInputs(detail) : '', RECALC_DELAY_MS)
  const inputs = settled ? calculationInputs(settled) : ''
  return useQuery({
    queryKey: csKeys.calculation(matterId, inputs),
    queryFn: () => cs.calculate(settled!),
    enabled: settled !== null,
    placeholderData: keepPreviousData,
    retry: false,
    staleTime: Infinity,
  })
}

export function useCsWarnings(matterId: string, stamp: string | undefined) {
  return useQuery({ queryKey: csKeys.warnings(matterId, stamp), queryFn: () => cs.listWarnings(matterId), enabled: !!stamp })
}

export function useCsChecklist(matterId: string, stamp: string | undefined) {
  return useQuery({ queryKey: csKeys.checklist(matterId, stamp), queryFn: () => cs.evaluateChecklist(matterId), enabled: !!stamp })
}

export function useCsContext(matterId: string) {
  return useQuery({ queryKey: csKeys.context(matterId), queryFn: () => cs.getMatterContext(matterId) })
}

export function useCsVersions(matterId: string) {
  return useQuery({ queryKey: csKeys.versions(matterId), queryFn: () => cs.listVersions(matterId) })
}

export function useCsPreview(matterId: string) {
  return useQuery({ queryKey: csKeys.preview(matterId), queryFn: () => cs.getPreviewHtml(matterId), retry: false, gcTime: 0 })
}
