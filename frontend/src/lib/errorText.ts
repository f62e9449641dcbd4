// The back end rejects with plain strings; other failures arrive as Error
// objects. Either way the user should read the real reason when there is one.
// A refusal of what was typed comes as "Validation error: <reason>": the user
// reads the reason alone.
const VALIDATION_PREFIX = /^\s*Validation error:\s*/

/**
 * An error holding the back end's own words that came by a path other than
 * the command bridge (a file the bridge serves): screens that never show the
 * back end's reason tell it by this from an error the page raised itself.
 */
export class BackEndError extends Error {}

export function errorText(error: unknown, fallback: string): string {
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : ''
  const reason = text.replace(VALIDATION_PREFIX, '')
  return reason.trim() ? reason : fallback
}

/**
 * True when the back end has no such command: the feature is not part of this
 * build. Screens then leave out what depends on it instead of offering a
 * button that can only fail.
 */
export function isNotBuilt(error: unknown): boolean {
  return typeof error === 'string' && /^Command \S+ not found$/.test(error.trim())
}
