// tollbrae:// links the program was started with or handed later.
import { listen } from './bridge'
import { command, noArgs } from './command'

const currentLinks = command('plugin:deep-link|get_current')

/** The links the program was started with, or null when there are none. */
export function readPendingDeepLinks(): Promise<string[] | null> {
  return currentLinks(noArgs)
}

/** Calls back with each batch of links handed to the running program. */
export function listenForDeepLinks(callback: (urls: string[]) => void): () => void {
  return listen<string[]>('deep-link://new-url', ({ payload }) => {
    if (Array.isArray(payload)) callback(payload.filter((u): u is string => typeof u === 'string'))
  })
}
