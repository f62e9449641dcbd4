// The back end's sign-in session. The back end checks master-only work
// against this session, never against what the page claims, so the page
// keeps it in step with the profile it shows.
import { bridgeCore } from './bridge'

export interface BackendSession {
  profileId: string
  isMaster: boolean
}

/** Signs in a solicitor profile (the master signs in through `verify_master_pin`). */
export function signInProfile(profileId: string): Promise<BackendSession> {
  return bridgeCore.invoke<BackendSession>('sign_in_profile', { profileId })
}

export function signOutProfile(): Promise<null> {
  return bridgeCore.invoke<null>('sign_out_profile', {})
}

export function getCurrentSession(): Promise<BackendSession | null> {
  return bridgeCore.invoke<BackendSession | null>('get_current_session', {})
}
