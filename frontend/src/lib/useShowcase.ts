// Whether demonstration files are loaded, as the banner, the guided demo and
// the home page all show it, and the one action that loads them.
import { useCallback } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { showcaseGetStatus, showcaseLoadPack, showcaseReset, type RealFirmInFolder, type ShowcaseLoadResult } from '../api/showcase'
import { forgetDemoStatus } from './demoStatusOnce'
import { useRefreshMatterLists } from './matterQueries'
import { queryKeys } from './queryKeys'
import { refreshToolDocuments } from './toolDocumentQueries'

/**
 * The showcase status; a failed read counts as no demonstration files.
 * `readOnOpen`: read afresh each time the caller is shown, however recent
 * the last answer (the Demo Data tab, whose count a user may have just
 * changed from another page or window).
 */
export function useShowcaseStatus(readOnOpen = false) {
  return useQuery({ queryKey: queryKeys.showcaseStatus, queryFn: showcaseGetStatus, retry: false, refetchOnMount: readOnOpen ? 'always' : true })
}

/** True once the status reports demonstration matters; false until then and on a failed read. */
export function useDemoDataLoaded(): boolean {
  return (useShowcaseStatus().data?.demo_matter_count ?? 0) > 0
}

/** Whether the user agrees to load into the real firm's folder named (components/shell/DemoLoadQuestion). */
export type AskDemoLoad = (firm: RealFirmInFolder) => Promise<boolean>

/** What a load came to: its report, or the user's no when asked. */
export type DemoLoadOutcome = { declined: true } | { declined: false; report: ShowcaseLoadResult | null }

/**
 * Loads (or re-applies) the demonstration pack, asking first (`ask`) when the
 * folder holds a real firm, as the status read just before says; then reads
 * everything it may have changed.
 */
export async function loadDemoAsking(ask: AskDemoLoad): Promise<DemoLoadOutcome> {
  const firm = (await showcaseGetStatus())?.real_firm ?? null
  if (firm && !(await ask(firm))) return { declined: true }
  try {
    return { declined: false, report: await showcaseLoadPack(firm !== null) }
  } finally {
    // Even a load that failed part way may have filed demonstration matters.
    forgetDemoStatus()
  }
}

export function useLoadShowcasePack(ask: AskDemoLoad) {
  const refresh = useRefreshAfterShowcase()
  return useCallback(async (): Promise<DemoLoadOutcome> => {
    // The pack goes in matter by matter, each committed on its own, so a load
    // that fails part way has still filed matters: every screen reads them
    // again, or the count and the removal would go on showing none.
    const outcome = await loadDemoAsking(ask).catch(async (err: unknown) => {
      await refresh()
      throw err
    })
    if (!outcome.declined) await refresh()
    return outcome
  }, [ask, refresh])
}

/** Archives the demonstration matters, then reads everything that may have changed; answers how many. */
export function useResetShowcase() {
  const refresh = useRefreshAfterShowcase()
  return useCallback(async (): Promise<number> => {
    const archived = await showcaseReset().finally(forgetDemoStatus)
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
      // A reload stores the demonstration matters' tool documents again, one
      // of them perhaps open in the workspace under the guide.
      refreshToolDocuments(queryClient),
    ])
  }, [queryClient, refreshMatterLists])
}
