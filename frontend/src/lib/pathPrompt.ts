// A typed path where a plain browser has no folder or save dialog. A screen
// asks with `askForPath` and waits; the one `PathPrompt` mounted at the root
// shows the request and answers it (null when the user cancels). A second
// request cancels one still open.
import { useSyncExternalStore } from 'react'

export interface PathRequest {
  title: string
  description: string
  label: string
  /** The text the field starts with. */
  initial: string
  confirmLabel: string
}

export interface PendingPathRequest extends PathRequest {
  id: number
  answer: (path: string | null) => void
}

let pending: PendingPathRequest | null = null
let lastId = 0
const listeners = new Set<() => void>()
const notify = () => listeners.forEach((l) => l())

export function askForPath(request: PathRequest): Promise<string | null> {
  pending?.answer(null)
  return new Promise((resolve) => {
    const id = ++lastId
    pending = {
      ...request,
      id,
      answer: (path) => {
        if (pending?.id === id) {
          pending = null
          notify()
        }
        resolve(path)
      },
    }
    notify()
  })
}

export function usePendingPathRequest(): PendingPathRequest | null {
  return useSyncExternalStore(
    (l) => {
      listeners.add(l)
      return () => listeners.delete(l)
    },
    () => pending,
    () => null,
  )
}

/**
 * A typed path the back end can use as it stands: a full path ("/home/…",
 * "C:\…", "\\server\share") with no blank at either end. Answers the reason
 * it cannot, or null when it can.
 */
export function typedPathProblem(text: string): string | null {
  if (!text.trim()) return 'Type the full path.'
  if (text !== text.trim()) return 'Remove the spaces at the start or end of the path.'
  if (!/^(\/|[A-Za-z]:[\\/]|\\\\)/.test(text)) return 'Type the full path, starting with / (for example /home/you/Tollbrae).'
  return null
}
