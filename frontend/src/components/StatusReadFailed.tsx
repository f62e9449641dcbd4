// A status or list a page could not read, said so with its
// reason and "Try again": never shown as an empty or switched-off one.
import type { UseQueryResult } from '@tanstack/react-query'
import { Button } from './ui/button'
import { cn } from '../lib/cn'
import { errorText } from '../lib/errorText'

/**
 * The line itself, for a read held elsewhere than in one query of the page's
 * own; `withReason` false for a screen that never shows the back end's words.
 * While the read is asked again the old failure gives way to a line saying
 * so: left on screen, it would read as the new answer.
 */
export function ReadFailedLine({ what, error, retrying, onRetry, testId, className, withReason = true }: { what: string; error: unknown; retrying: boolean; onRetry: () => void; testId: string; className?: string; withReason?: boolean }) {
  if (retrying) {
    return (
      <div className={cn('flex flex-wrap items-center gap-2 text-sm', className)} data-testid={testId}>
        <p role="status">{`${what}: reading again…`}</p>
      </div>
    )
  }
  return (
    <div className={cn('flex flex-wrap items-center gap-2 text-sm', className)} data-testid={testId}>
      <p role="alert">{withReason ? `${what} could not be read: ${errorText(error, 'no reason was given')}` : `${what} could not be read`}</p>
      <Button size="sm" variant="outline" onClick={onRetry}>Try again</Button>
    </div>
  )
}

/**
 * A read with nothing of its own to show yet: the first one, or one asked
 * again ("Try again") after a failure. The screen shows its loading state for
 * both, so a failure being read again is not left on screen as the answer.
 */
export function awaitingRead(query: Pick<UseQueryResult<unknown>, 'isPending' | 'isError' | 'isFetching'>): boolean {
  return query.isPending || (query.isError && query.isFetching)
}

export function StatusReadFailed({ what, query, testId, className, withReason }: { what: string; query: UseQueryResult<unknown>; testId: string; className?: string; withReason?: boolean }) {
  return <ReadFailedLine what={what} error={query.error} retrying={query.isFetching} onRetry={() => void query.refetch()} testId={testId} className={className} withReason={withReason} />
}
