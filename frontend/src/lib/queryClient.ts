import { QueryClient, type Query, type QueryFilters, type RefetchOptions } from '@tanstack/react-query'

/** A read still out for its first answer: asked again now, it would be joined rather than sent anew. */
function firstReadOut(query: Query) {
  return query.state.data === undefined && query.state.fetchStatus === 'fetching'
}

/**
 * A refresh asked for after a write reads the written copy. A query whose
 * first read is still out when the refresh comes (a tab opened just before
 * the save, on a busy machine) would only be joined to that read, which left
 * before the write: the screen then kept the copy from before it (a saved
 * item missing from its list) until something else asked again. Such a
 * query is read once more when its first answer is in, and the refresh
 * resolves once that read is back.
 */
export class FreshAfterWritesClient extends QueryClient {
  override async refetchQueries(filters?: QueryFilters, options?: RefetchOptions): Promise<void> {
    const early = this.getQueryCache().findAll(filters).filter(firstReadOut)
    await super.refetchQueries(filters, options)
    if (!early.length) return
    // Marked stale again as well, so one not on screen now reads anew when it is.
    for (const q of early) q.invalidate()
    await super.refetchQueries({ ...filters, predicate: (q) => early.includes(q) && (filters?.predicate?.(q) ?? true) }, options)
  }
}

// Shared by every screen: answers count as fresh for 30 s and a failed read
// is tried once more before its error shows.
export const queryClient = new FreshAfterWritesClient({
  defaultOptions: {
    queries: { staleTime: 30_000, retry: 1, refetchOnWindowFocus: false },
  },
})
