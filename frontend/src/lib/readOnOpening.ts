// A settings form sends its whole record back when saved, so it starts from
// the record as stored when its page opened: a copy cached from an earlier
// visit may be older than what another window has stored since, and the
// form's save would put that older copy back.
import type { UseQueryResult } from '@tanstack/react-query'

/** Query options that read the record again each time a page using them opens. */
export const readEachOpening = { refetchOnMount: 'always' } as const

/** The record as read since the page opened: undefined until that read answers, and when it failed. */
export function readSinceOpening<T>(query: UseQueryResult<T>): T | undefined {
  return query.isFetchedAfterMount && query.isSuccess ? query.data : undefined
}
