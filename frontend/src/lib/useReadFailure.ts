import { useEffect } from 'react'
import { failToast, type FailWording } from './failToast'

/** What a list's read tells of how it went (a query's result). */
export interface ReadOutcome {
  isError: boolean
  error: unknown
  errorUpdatedAt: number
}

// The failure last told of each shared read (see `shared` below), by its time.
const told = new WeakMap<object, number>()

/**
 * A list that could not be read is told through `say`, once for each failed
 * read, so its card shows nothing rather than passing it off as an empty
 * list. `shared`: the read itself (its cached query) when several parts of a
 * page show it, each through this hook, so that one failed read is told
 * once however many show it.
 */
export function useReadFailure(read: ReadOutcome, say: (err: unknown) => void, shared?: object) {
  const { isError, error, errorUpdatedAt } = read
  useEffect(() => {
    if (!isError) return
    if (shared) {
      if (told.get(shared) === errorUpdatedAt) return
      told.set(shared, errorUpdatedAt)
    }
    say(error)
    // `say` is the screen's wording, not a reason to tell the same failure again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isError, errorUpdatedAt, error])
}

/** The same, said in a failure toast worded as the screen words its failures. */
export function useReadFailureToast(read: ReadOutcome, text: string, wording?: FailWording) {
  useReadFailure(read, (err) => failToast(text, err, wording))
}
