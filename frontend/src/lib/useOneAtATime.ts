// A button's command that must not be sent twice: a second press (a double
// click, a key held down) while the first command is on its way sends
// nothing, so a create makes one row and a delete is never repeated and
// refused after its own success. `busy` holds meanwhile, for the button's
// `disabled` and its words.
import { useCallback, useEffect, useRef, useState } from 'react'

export function useOneAtATime<A extends unknown[]>(command: (...args: A) => unknown) {
  // The command as last rendered, so `run` stays one function and still
  // sends what the screen shows now.
  const latest = useRef(command)
  latest.current = command
  // A ref, not the state: two presses can come before the page draws again.
  const running = useRef(false)
  const [busy, setBusy] = useState(false)
  // Let go only once the page is drawn after the answer: on a busy machine
  // the second click of a double click can come after the answer but before
  // the row it clicked is drawn away, and would send the command again.
  const [settled, setSettled] = useState(0)
  useEffect(() => { running.current = false }, [settled])
  const run = useCallback(async (...args: A): Promise<void> => {
    if (running.current) return
    running.current = true
    setBusy(true)
    try {
      await latest.current(...args)
    } finally {
      setBusy(false)
      setSettled((n) => n + 1)
    }
  }, [])
  // A button's click: the second click of a double click (its `detail` 2 or
  // more) is the same press, however late a busy machine delivers it, once
  // the first is answered and the button is enabled again. A key press or a
  // script's click carries 0 and always counts.
  const press = useCallback(
    (...args: A) =>
      (event?: { detail?: number }) => {
        if ((event?.detail ?? 0) > 1) return
        void run(...args)
      },
    [run],
  )
  return { run, press, busy }
}
