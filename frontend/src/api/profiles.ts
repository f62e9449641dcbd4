// Profiles and the master PIN. Every function sends exactly one command.
import { bridgeCore } from './bridge'

export interface Profile {
  id: string
  name: string
  display_name: string
  email: string | null
  phone: string | null
  signature_block: string | null
  is_master: boolean
  has_pin: boolean
  created_at: string
  updated_at: string
  deleted_at: string | null
  sync_version: number
}

export interface ProfileInput {
  id?: string
  name?: string
  display_name: string
  email?: string | null
  phone?: string | null
  signature_block?: string | null
}

export interface VerifyMasterPinResult {
  valid: boolean
  master_profile_id?: string | null
}

export function listProfiles(): Promise<Profile[]> {
  return bridgeCore.invoke<Profile[]>('list_profiles')
}

export function createProfile(input: ProfileInput): Promise<Profile> {
  return bridgeCore.invoke<Profile>('create_profile', { input })
}

export function updateProfile(input: ProfileInput & { id: string }): Promise<Profile> {
  return bridgeCore.invoke<Profile>('update_profile', { input })
}

export function deleteProfile(id: string): Promise<void> {
  return bridgeCore.invoke<void>('delete_profile', { id })
}

export function verifyMasterPin(pin: string): Promise<VerifyMasterPinResult> {
  return bridgeCore.invoke<VerifyMasterPinResult>('verify_master_pin', { input: { pin } })
}

export function setMasterPin(pin: string, currentPin?: string | null): Promise<unknown> {
  return bridgeCore.invoke('set_master_pin', { input: { pin, current_pin: currentPin ?? null } })
}
