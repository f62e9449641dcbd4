// The back end's sign-in session. The back end checks master-only work
// against this session, never against what the page claims, so the page
// keeps it in step with the profile it shows.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type BackendSession = records.BackendSession

/** Who is asking, as tool commands take it: the back end checks both against its session. */
export interface Viewer {
  viewerProfileId: string
  viewerIsMaster: boolean
}

const commands = {
  signIn: command('sign_in_profile', ['profileId']),
  signOut: command('sign_out_profile'),
  current: command('get_current_session'),
}

/** Signs in a solicitor profile (the master signs in through `verify_master_pin`). */
export function signInProfile(profileId: string): Promise<BackendSession> {
  return commands.signIn({ profileId })
}

export function signOutProfile(): Promise<null> {
  return commands.signOut(noArgs)
}

export function getCurrentSession(): Promise<BackendSession | null> {
  return commands.current(noArgs)
}
