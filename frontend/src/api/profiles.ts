// Profiles and the master PIN. Every function sends exactly one command.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type Profile = records.Profile

export interface ProfileInput {
  id?: string
  name?: string
  display_name: string
  email?: string | null
  phone?: string | null
  signature_block?: string | null
}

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

export function updateProfile(input: ProfileInput & { id: string }): Promise<Profile> {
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
