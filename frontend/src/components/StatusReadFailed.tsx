// A status or list a page could not read, said so with its
// reason and "Try again": never shown as an empty or switched-off one.
import type { UseQueryResult } from '@tanstack/react-query'
import { Button } from './ui/button'
import { cn } from '../lib/cn'
import { errorText } from '../lib/errorText'

export function StatusReadFailed({ what, query, testId, className }: { what: string; query: UseQueryResult<unknown>; testId: string; className?: string }) {
  return (
    <div className={cn('flex flex-wrap items-center gap-2 text-sm', className)} data-testid={testId}>
      <p role="alert">{what} could not be read: {errorText(query.error, 'no reason was given')}</p>
      <Button size="sm" variant="outline" disabled={query.isFetching} onClick={() => void query.refetch()}>Try again</Button>
    </div>
  )
}
