// tollbrae:// links the program was started with or handed later.
import { listen } from './bridge'
import { command, noArgs } from './command'

const currentLinks = command('plugin:deep-link|get_current')

/** The links the program was started with; none outside the shell, when the
 *  plugin answers nothing, or when the call fails (a start without a link is
 *  the usual case, not an error). */
export async function readPendingDeepLinks(): Promise<string[]> {
  try {
    const answer: unknown = await currentLinks(noArgs)
    return Array.isArray(answer) ? answer.filter((u): u is string => typeof u === 'string') : []
  } catch {
    return []
  }
}

/** Calls back with each batch of links handed to the running program. */
export function listenForDeepLinks(callback: (urls: string[]) => void): () => void {
  return listen<string[]>('deep-link://new-url', ({ payload }) => {
    if (Array.isArray(payload)) callback(payload.filter((u): u is string => typeof u === 'string'))
  })
}
