// The back end rejects with plain strings; other failures arrive as Error
// objects. Either way the user should read the real reason when there is one.
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error) return error.message.trim() ? error.message : fallback
  if (typeof error === 'string' && error.trim()) return error
  return fallback
}
