// A button's command that must not be sent twice: a second press (a double
// click, a key held down) while the first command is on its way sends
// nothing, so a create makes one row and a delete is never repeated and
// refused after its own success. `busy` holds meanwhile, for the button's
// `disabled` and its words.
import { useCallback, useRef, useState } from 'react'

export function useOneAtATime<A extends unknown[]>(command: (...args: A) => unknown) {
  // The command as last rendered, so `run` stays one function and still
  // sends what the screen shows now.
  const latest = useRef(command)
  latest.current = command
  // A ref, not the state: two presses can come before the page draws again.
  const running = useRef(false)
  const [busy, setBusy] = useState(false)
  const run = useCallback(async (...args: A): Promise<void> => {
    if (running.current) return
    running.current = true
    setBusy(true)
    try {
      await latest.current(...args)
    } finally {
      running.current = false
      setBusy(false)
    }
  }, [])
  return { run, busy }
}
