// Profiles and the master PIN. Every function sends exactly one command.
import { command, noArgs } from './command'
import type * as records from './generated/records'
import type { CommandInput } from './recordInput'

export type Profile = records.Profile

export type ProfileInput = CommandInput<records.CreateProfileInput>

/** A change to a profile: a member left out or null keeps what is stored. */
export type ProfileChange = CommandInput<records.UpdateProfileInput>

export type VerifyMasterPinResult = records.VerifyMasterPinResult

const commands = {
  listProfiles: command('list_profiles'),
  createProfile: command('create_profile', ['input']),
  updateProfile: command('update_profile', ['input']),
  deleteProfile: command('delete_profile', ['id']),
  verifyMasterPin: command('verify_master_pin', ['input']),
  setMasterPin: command('set_master_pin', ['input']),
}

export function listProfiles(): Promise<Profile[]> {
  return commands.listProfiles(noArgs)
}

export function createProfile(input: ProfileInput): Promise<Profile> {
  return commands.createProfile({ input })
}

export function updateProfile(input: ProfileChange): Promise<Profile> {
  return commands.updateProfile({ input })
}

export function deleteProfile(id: string): Promise<void> {
  return commands.deleteProfile({ id })
}

export function verifyMasterPin(pin: string): Promise<VerifyMasterPinResult> {
  return commands.verifyMasterPin({ input: { pin } })
}

export function setMasterPin(pin: string, currentPin?: string | null): Promise<unknown> {
  return commands.setMasterPin({ input: { pin, current_pin: currentPin ?? null } })
}
