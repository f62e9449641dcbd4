// The signed-in profile as the page holds it: the context the profile provider
// fills, and the hooks that read it.
import { createContext, useContext } from 'react'
import type { Profile } from '../api/profiles'
import type { Session } from './matters'

export type ProfileSession = Session

export interface ProfileContextValue {
  session: ProfileSession | null
  profiles: Profile[]
  loading: boolean
  solicitorProfiles: Profile[]
  masterProfile: Profile | null
  signIn: (profile: Profile, pin?: string) => Promise<boolean>
  signOut: () => Promise<void>
  /** A stored master sign-in waiting for its PIN (after a restart). */
  masterPinPending: boolean
  refreshProfiles: () => Promise<void>
  /** The last read of the profile list failed: why, and a way to read it again. */
  profilesReadFailed: ProfilesReadFailed | null
}

export interface ProfilesReadFailed {
  error: unknown
  /** A read asked for again is under way. */
  retrying: boolean
  retry: () => void
}

export const ProfileContext = createContext<ProfileContextValue | null>(null)

export function useProfile(): ProfileContextValue {
  const ctx = useContext(ProfileContext)
  if (!ctx) throw new Error('useProfile must be used within ProfileProvider')
  return ctx
}

/** The session of a signed-in page; the gate guarantees there is one. */
export function useSession(): ProfileSession | null {
  return useProfile().session
}
