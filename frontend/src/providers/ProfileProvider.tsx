import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react'
import { listProfiles, verifyMasterPin, type Profile } from '../api/profiles'
import type { Session } from '../lib/matters'
import { Skeleton } from '../components/ui/badge'

export type ProfileSession = Session
export const SESSION_STORAGE_KEY = 'qbr-profile-session'
export const MASTER_PROFILE_ID = 'profile-master'

interface ProfileContextValue {
  session: ProfileSession | null
  profiles: Profile[]
  loading: boolean
  solicitorProfiles: Profile[]
  masterProfile: Profile | null
  signIn: (profile: Profile, pin?: string) => Promise<boolean>
  signOut: () => void
  refreshProfiles: () => Promise<void>
}

const ProfileContext = createContext<ProfileContextValue | null>(null)

export function readStoredSession(): ProfileSession | null {
  try {
    const raw = window.localStorage.getItem(SESSION_STORAGE_KEY)
    if (!raw) return null
    const parsed: unknown = JSON.parse(raw)
    if (parsed && typeof parsed === 'object' && typeof (parsed as ProfileSession).profileId === 'string') return parsed as ProfileSession
  } catch {
    // an unreadable session counts as signed out
  }
  return null
}

function storeSession(session: ProfileSession | null) {
  try {
    if (session) window.localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session))
    else window.localStorage.removeItem(SESSION_STORAGE_KEY)
  } catch {
    // the session then lasts for this page only
  }
}

export function ProfileProvider({ children }: { children: ReactNode }) {
  const [session, setSession] = useState<ProfileSession | null>(readStoredSession)
  const [profiles, setProfiles] = useState<Profile[]>([])
  const [loading, setLoading] = useState(true)

  const refreshProfiles = useCallback(async () => {
    setProfiles(await listProfiles())
  }, [])

  useEffect(() => {
    listProfiles()
      .then(setProfiles)
      .catch((err) => console.error('Failed to list profiles:', err))
      .finally(() => setLoading(false))
  }, [])

  const signIn = useCallback(async (profile: Profile, pin?: string) => {
    let next: ProfileSession
    if (profile.is_master) {
      const answer = await verifyMasterPin(pin ?? '')
      if (!answer?.valid) return false
      next = { profileId: answer.master_profile_id || MASTER_PROFILE_ID, displayName: profile.display_name, isMaster: true }
    } else {
      next = { profileId: profile.id, displayName: profile.display_name, isMaster: false }
    }
    storeSession(next)
    setSession(next)
    return true
  }, [])

  const signOut = useCallback(() => {
    storeSession(null)
    setSession(null)
  }, [])

  const value = useMemo(() => {
    const solicitorProfiles = profiles.filter((p) => !p.is_master)
    const masterProfile = profiles.find((p) => p.is_master) ?? null
    return { session, profiles, loading, solicitorProfiles, masterProfile, signIn, signOut, refreshProfiles }
  }, [session, profiles, loading, signIn, signOut, refreshProfiles])
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>
}

export function useProfile(): ProfileContextValue {
  const ctx = useContext(ProfileContext)
  if (!ctx) throw new Error('useProfile must be used within ProfileProvider')
  return ctx
}

/** The session of a signed-in page; the gate guarantees there is one. */
export function useSession(): ProfileSession | null {
  return useProfile().session
}

export function ProfileGate({ children, signIn }: { children: ReactNode; signIn: ReactNode }) {
  const { loading, session } = useProfile()
  if (loading) {
    return (
      <div className="flex min-h-screen items-center justify-center p-6" role="status" aria-label="Loading profiles">
        <Skeleton className="h-64 w-full max-w-lg" />
      </div>
    )
  }
  return <>{session ? children : signIn}</>
}
