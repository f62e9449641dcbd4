// The reads of one matter, shared by the matter page, its hub and the tools
// shown inside it (one cache entry each, under ['matter', id]).
import { useCallback } from 'react'
import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query'
import type { Matter } from '../api/matters'
import { getMatterHub, listMatterFiles, mattersApi } from '../api/matters'
import { queryKeys } from './queryKeys'
import { useReadFailureToast } from './useReadFailure'
import { fenceFor, keepStamps } from './writeFence'

/**
 * The fence the matter's record and hub are read through and the hub's
 * saves pass: neither read answers with the matter as it was before a save
 * it ran beside, and each copy of the hub carries the saves it includes.
 */
export const matterFence = (id: string) => fenceFor(`matter:${id}`)

/** The matter record. The matter page reads it again each time it opens (`fresh`). */
export function useMatter(id: string, { fresh = false }: { fresh?: boolean } = {}) {
  return useQuery({ queryKey: queryKeys.matterRecord(id), queryFn: () => matterFence(id).read(() => mattersApi.getMatter(id)), enabled: id !== '', refetchOnMount: fresh ? 'always' : true })
}

/** What a tool's save may write on the matter itself, as its answer gives it (a field left out is not compared). */
export interface MatterNaming {
  title: string
  reference?: string | null
  client_name?: string | null
}

/**
 * After a tool's save that names the matter (its title, reference or client
 * written from the tool's own fields): the matter record is read again when
 * the answer names it otherwise than the cached record, or the page's heading
 * keeps the old name. Only the record: the case-file banner's read pushes the
 * hub's facts into the tools, which must not land under an edit being typed.
 */
export function readMatterAgainIfRenamed(queryClient: QueryClient, matterId: string, saved: MatterNaming) {
  const record = queryClient.getQueryData<Matter>(queryKeys.matterRecord(matterId))
  if (!record) return
  const differs = (field: 'reference' | 'client_name') => saved[field] !== undefined && (saved[field] ?? null) !== (record[field] ?? null)
  if (saved.title !== record.title || differs('reference') || differs('client_name')) {
    void queryClient.invalidateQueries({ queryKey: queryKeys.matterRecord(matterId), exact: true })
  }
}

export function useMatterHub(id: string | undefined) {
  return useQuery({ queryKey: queryKeys.matterHub(id ?? ''), queryFn: () => matterFence(id!).read(() => getMatterHub(id!)), enabled: !!id, refetchOnMount: 'always', structuralSharing: keepStamps })
}

/**
 * The matter's documents. A read that failed is the query's error, told once
 * in the failure toast, never an empty list: a room that claimed no documents
 * would hide the ones filed.
 */
export function useMatterFiles(id: string | undefined) {
  const files = useQuery({ queryKey: queryKeys.matterFiles(id ?? ''), queryFn: () => listMatterFiles(id!), enabled: !!id, refetchOnMount: 'always' })
  useReadFailureToast(files, 'Failed to load documents')
  return files
}

/** Reads everything of the matter again (after a change to it); resolves when the shown parts are back. */
export function useRefreshMatter() {
  const queryClient = useQueryClient()
  return useCallback((id: string) => queryClient.invalidateQueries({ queryKey: queryKeys.matter(id) }), [queryClient])
}

/**
 * Marks every cached list of cases out of date, for a change made outside a
 * list's own actions (a case made, the sample cases loaded): a list on screen
 * reads again at once, even one left showing while the next page loads.
 */
export function useRefreshMatterLists() {
  const queryClient = useQueryClient()
  return useCallback(() => queryClient.invalidateQueries({ queryKey: queryKeys.allMatterLists }), [queryClient])
}
