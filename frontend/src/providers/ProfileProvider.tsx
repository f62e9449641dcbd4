import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react'
import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query'
import { listProfiles, verifyMasterPin, type Profile } from '../api/profiles'
import { getCurrentSession, signInProfile, signOutProfile } from '../api/session'
import { failToast } from '../lib/failToast'
import { queryKeys } from '../lib/queryKeys'
import { profileStorageKeys } from '../lib/tools'
import { restoreStoredSession } from '../lib/sessionRestore'
import { ProfileContext, type ProfileSession } from '../lib/profileSession'

// The context and its hooks live with the other shared rules in lib/, so a
// hook there (the matters list) can read the session without reaching up into
// the providers; they are re-exported here for the screens.
export { useProfile, useSession, type ProfileSession } from '../lib/profileSession'
export const SESSION_STORAGE_KEY = 'qbr-profile-session'
export const MASTER_PROFILE_ID = 'profile-master'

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

// What one profile read must not be shown to the next: everything but the
// firm-wide documents and the profile list, and what the tools keep for the
// profile in this browser's storage.
function forgetProfileData(queryClient: QueryClient) {
  const kept = new Set<unknown>([queryKeys.settings[0], queryKeys.branding[0], queryKeys.profiles[0]])
  queryClient.removeQueries({ predicate: (q) => !kept.has(q.queryKey[0]) })
  for (const key of profileStorageKeys) {
    try {
      window.localStorage.removeItem(key)
    } catch {
      // Storage out of reach: nothing of it can be read back either.
    }
  }
}

export function ProfileProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient()
  // Nothing is shown as signed in until the back end has confirmed the
  // stored session (see restoreStoredSession).
  const [session, setSession] = useState<ProfileSession | null>(null)
  const [restoring, setRestoring] = useState(true)
  const [masterPinPending, setMasterPinPending] = useState(false)
  const profilesQuery = useQuery({ queryKey: queryKeys.profiles, queryFn: listProfiles })
  const profiles = useMemo(() => profilesQuery.data ?? [], [profilesQuery.data])
  const listing = profilesQuery.isPending
  const { isError: listFailed, error: listError, isFetching: relisting, refetch: relist } = profilesQuery
  // The sign-in screen says why it offers no profile, rather than offering none in silence.
  const profilesReadFailed = useMemo(
    () => (listFailed ? { error: listError, retrying: relisting, retry: () => void relist() } : null),
    [listFailed, listError, relisting, relist],
  )

  useEffect(() => {
    if (profilesQuery.error) console.error('Failed to list profiles:', profilesQuery.error)
  }, [profilesQuery.error])

  const refreshProfiles = useCallback(async () => {
    await queryClient.refetchQueries({ queryKey: queryKeys.profiles }, { throwOnError: true })
  }, [queryClient])

  useEffect(() => {
    let live = true
    restoreStoredSession(readStoredSession(), { currentSession: getCurrentSession, signInProfile })
      .then((outcome) => {
        if (!live) return
        if (outcome.kind === 'restored') setSession(outcome.session)
        else if (outcome.kind === 'needs-pin') setMasterPinPending(true)
        else if (outcome.kind === 'refused') {
          storeSession(null)
          failToast('Could not sign in again. Choose your profile.', outcome.reason)
        }
      })
      .finally(() => live && setRestoring(false))
    return () => {
      live = false
    }
  }, [])

  const signIn = useCallback(async (profile: Profile, pin?: string) => {
    let next: ProfileSession
    if (profile.is_master) {
      // A valid PIN also opens the back end's master session.
      const answer = await verifyMasterPin(pin ?? '')
      if (!answer?.valid) return false
      next = { profileId: answer.master_profile_id || MASTER_PROFILE_ID, displayName: profile.display_name, isMaster: true }
    } else {
      const answer = await signInProfile(profile.id)
      next = { profileId: answer?.profileId ?? profile.id, displayName: profile.display_name, isMaster: false }
    }
    forgetProfileData(queryClient)
    storeSession(next)
    setMasterPinPending(false)
    setSession(next)
    return true
  }, [queryClient])

  const signOut = useCallback(async () => {
    storeSession(null)
    setMasterPinPending(false)
    setSession(null)
    forgetProfileData(queryClient)
    try {
      await signOutProfile()
    } catch (err) {
      failToast('Sign-out did not reach the back end', err)
    }
    // The sign-in screen shows profiles (and the PIN state) as they are now,
    // not as they were when the application started.
    await queryClient.refetchQueries({ queryKey: queryKeys.profiles })
  }, [queryClient])

  const loading = listing || restoring
  const value = useMemo(() => {
    const solicitorProfiles = profiles.filter((p) => !p.is_master)
    const masterProfile = profiles.find((p) => p.is_master) ?? null
    return { session, profiles, loading, solicitorProfiles, masterProfile, signIn, signOut, masterPinPending, refreshProfiles, profilesReadFailed }
  }, [session, profiles, loading, signIn, signOut, masterPinPending, refreshProfiles, profilesReadFailed])
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>
}
