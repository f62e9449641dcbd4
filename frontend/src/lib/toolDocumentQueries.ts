// Which cached queries hold a tool's matter document. A workspace stays open
// while an action beside it (the demonstration pack loaded from the guide on
// the matter page) stores the same document; such an action reads every tool
// document again through this, so the open workspace shows what it stored.
// Each workspace takes the copy read only while nothing typed waits to be saved.
import type { QueryClient } from '@tanstack/react-query'

/** The mark a tool document's query carries (its `meta`). */
export const toolDocumentMeta = { toolDocument: true } as const

/** Reads again every tool document an open workspace shows; the others are read when next opened. */
export function refreshToolDocuments(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({ predicate: (query) => query.meta?.toolDocument === true })
}
