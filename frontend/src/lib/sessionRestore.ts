// How a stored sign-in is taken up again when the application starts.
//
// The page remembers who was working, but master rights are only as good as
// the back end's own session: after a restart that session is empty, and a
// stored master record must not bring back master access without the PIN.
// A solicitor record is handed to the back end again (no PIN is involved).
import type { BackendSession } from '../api/session'
import type { Session } from './matters'

export interface RestoreDeps {
  currentSession: () => Promise<BackendSession | null>
  signInProfile: (profileId: string) => Promise<BackendSession>
}

export type RestoreOutcome =
  | { kind: 'none' }
  /** The session stands; the back end holds the same one. */
  | { kind: 'restored'; session: Session }
  /** A master record whose back-end session is gone: ask for the PIN. */
  | { kind: 'needs-pin'; stored: Session }
  /** The back end would not take the stored profile back (deleted, unreachable). */
  | { kind: 'refused'; stored: Session; reason: unknown }

export async function restoreStoredSession(stored: Session | null, deps: RestoreDeps): Promise<RestoreOutcome> {
  if (!stored) return { kind: 'none' }
  let current: BackendSession | null = null
  try {
    current = await deps.currentSession()
  } catch {
    current = null
  }
  // A reload while the back end still runs: it already knows this profile.
  if (current && current.profileId === stored.profileId && current.isMaster === stored.isMaster) {
    return { kind: 'restored', session: stored }
  }
  if (stored.isMaster) return { kind: 'needs-pin', stored }
  try {
    const answer = await deps.signInProfile(stored.profileId)
    return { kind: 'restored', session: { ...stored, profileId: answer?.profileId ?? stored.profileId, isMaster: false } }
  } catch (reason) {
    return { kind: 'refused', stored, reason }
  }
}
