import { useEffect } from 'react'
import { failToast, type FailWording } from './failToast'

/** What a list's read tells of how it went (a query's result). */
export interface ReadOutcome {
  isError: boolean
  error: unknown
  errorUpdatedAt: number
}

/**
 * A list that could not be read is said in a toast, once for each failed
 * read, so its card shows nothing rather than passing it off as an empty
 * list.
 */
export function useReadFailureToast(read: ReadOutcome, text: string, wording?: FailWording) {
  const { isError, error, errorUpdatedAt } = read
  useEffect(() => {
    if (isError) failToast(text, error, wording)
  }, [isError, errorUpdatedAt, error, text, wording])
}
