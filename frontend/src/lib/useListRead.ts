// A list a tab reads for itself when it opens: its rows once answered, the
// failure (told in a toast and kept, so the tab can say it in the list's
// place with "Try again") when the read failed, and `null` before either,
// which claims no empty list.
import { useCallback, useEffect, useState } from 'react'
import { failToast } from './failToast'

export interface ListRead<T> {
  list: T[] | null
  failure: { error: unknown } | undefined
  retry: () => void
}

export function useListRead<T>(read: () => Promise<T[] | null | undefined>, key: string, failText: string): ListRead<T> {
  const [list, setList] = useState<T[] | null>(null)
  const [failure, setFailure] = useState<{ error: unknown } | undefined>(undefined)
  const [attempt, setAttempt] = useState(0)
  useEffect(() => {
    let live = true
    setList(null)
    setFailure(undefined)
    read().then((rows) => {
      if (live) setList(rows ?? [])
    }, (err: unknown) => {
      // A list that could not be read must not pass for an empty one.
      if (!live) return
      setFailure({ error: err })
      failToast(failText, err)
    })
    return () => {
      live = false
    }
    // `read` is the tab's call for `key`: a new closure is no new list.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, attempt])
  const retry = useCallback(() => setAttempt((n) => n + 1), [])
  return { list, failure, retry }
}
