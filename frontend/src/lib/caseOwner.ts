// Whose case a hub opens: the profile a new case from a tool's hub (or the
// tools page) is filed under. A solicitor files it under themselves; the
// master files it under the first solicitor, and under itself only while the
// firm has none (the master's session carries the master profile's id).
import type { Profile } from '../api/profiles'
import type { Session } from './matters'

export function caseOwnerProfileId(session: Session, solicitorProfiles: readonly Pick<Profile, 'id'>[]): string
export function caseOwnerProfileId(session: Session | null | undefined, solicitorProfiles: readonly Pick<Profile, 'id'>[]): string | null
export function caseOwnerProfileId(session: Session | null | undefined, solicitorProfiles: readonly Pick<Profile, 'id'>[]): string | null {
  if (!session) return null
  if (!session.isMaster) return session.profileId
  return solicitorProfiles[0]?.id ?? session.profileId
}
