import { useEffect } from 'react'
import { failToast, type FailWording } from './failToast'

/** What a list's read tells of how it went (a query's result). */
export interface ReadOutcome {
  isError: boolean
  error: unknown
  errorUpdatedAt: number
}

/**
 * A list that could not be read is told through `say`, once for each failed
 * read, so its card shows nothing rather than passing it off as an empty
 * list.
 */
export function useReadFailure(read: ReadOutcome, say: (err: unknown) => void) {
  const { isError, error, errorUpdatedAt } = read
  useEffect(() => {
    if (isError) say(error)
    // `say` is the screen's wording, not a reason to tell the same failure again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isError, errorUpdatedAt, error])
}

/** The same, said in a failure toast worded as the screen words its failures. */
export function useReadFailureToast(read: ReadOutcome, text: string, wording?: FailWording) {
  useReadFailure(read, (err) => failToast(text, err, wording))
}
