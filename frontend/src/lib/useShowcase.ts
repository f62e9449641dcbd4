// Whether demonstration files are loaded, as the banner, the guided demo and
// the home page all show it, and the one action that loads them.
import { useCallback } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { getShowcaseStatus, loadShowcasePack, resetShowcase, type ShowcaseLoadResult } from '../api/showcase'
import { useRefreshMatterLists } from './matterQueries'
import { queryKeys } from './queryKeys'

/** The showcase status; a failed read counts as no demonstration files. */
export function useShowcaseStatus() {
  return useQuery({ queryKey: queryKeys.showcaseStatus, queryFn: getShowcaseStatus, retry: false })
}

/** Loads (or re-applies) the demonstration pack, then reads everything it may have changed. */
export function useLoadShowcasePack() {
  const refresh = useRefreshAfterShowcase()
  return useCallback(async (): Promise<ShowcaseLoadResult | null> => {
    const result = await loadShowcasePack()
    await refresh()
    return result
  }, [refresh])
}

/** Archives the demonstration matters, then reads everything that may have changed; answers how many. */
export function useResetShowcase() {
  const refresh = useRefreshAfterShowcase()
  return useCallback(async (): Promise<number> => {
    const archived = await resetShowcase()
    await refresh()
    return archived ?? 0
  }, [refresh])
}

function useRefreshAfterShowcase() {
  const queryClient = useQueryClient()
  const refreshMatterLists = useRefreshMatterLists()
  return useCallback(async () => {
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: queryKeys.showcaseStatus }),
      queryClient.invalidateQueries({ queryKey: queryKeys.pipeline }),
      refreshMatterLists(),
    ])
  }, [queryClient, refreshMatterLists])
}
