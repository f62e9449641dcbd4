// The searches workspace's reads through the query cache. The evaluation is
// keyed by the document's `updated_at`, so every stored version of the
// document is evaluated once.
import { keepPreviousData, useQuery } from '@tanstack/react-query'
import * as sdd from './api'

export const sddKeys = {
  detail: (matterId: string) => ['sdd', matterId] as const,
  evaluation: (matterId: string, updatedAt: string | undefined) => ['sdd-eval', matterId, updatedAt] as const,
  evaluations: (matterId: string) => ['sdd-eval', matterId] as const,
  context: (matterId: string) => ['sdd-context', matterId] as const,
  attachments: (matterId: string) => ['sdd-attachments', matterId] as const,
  versions: (matterId: string) => ['sdd-versions', matterId] as const,
  commonIssues: ['sdd-common-issues'] as const,
  settings: ['sdd-settings'] as const,
}

export function useSddEvaluation(matterId: string, updatedAt: string | undefined) {
  return useQuery({
    queryKey: sddKeys.evaluation(matterId, updatedAt),
    queryFn: () => sdd.evaluate(matterId),
    enabled: updatedAt !== undefined,
    placeholderData: keepPreviousData,
  })
}

export function useSddContext(matterId: string) {
  return useQuery({ queryKey: sddKeys.context(matterId), queryFn: () => sdd.getMatterContext(matterId) })
}

export function useSddAttachments(matterId: string) {
  return useQuery({ queryKey: sddKeys.attachments(matterId), queryFn: () => sdd.listAttachments(matterId) })
}

export function useCommonIssues() {
  return useQuery({ queryKey: sddKeys.commonIssues, queryFn: sdd.listCommonIssues })
}

// Read again each time the workspace opens: the evaluation counts by the
// stored settings, and the reminder dates beside it must not use an older copy.
export function useSddSettings() {
  return useQuery({ queryKey: sddKeys.settings, queryFn: sdd.getSettings, staleTime: 0 })
}
