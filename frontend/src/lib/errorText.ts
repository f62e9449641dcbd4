// The back end rejects with plain strings; other failures arrive as Error
// objects. Either way the user should read the real reason when there is one.
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error) return error.message.trim() ? error.message : fallback
  if (typeof error === 'string' && error.trim()) return error
  return fallback
}

/**
 * True when the back end has no such command: the feature is not part of this
 * build. Screens then leave out what depends on it instead of offering a
 * button that can only fail.
 */
export function isNotBuilt(error: unknown): boolean {
  return typeof error === 'string' && /^Command \S+ not found$/.test(error.trim())
}
