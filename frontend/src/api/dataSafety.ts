// The data safety vault (a visible folder that mirrors every save) and the
// cloud folder offered as an extra mirror.
import { command, noArgs } from './command'

export interface DataSafetyStatus {
  vault_path?: string
  last_save_at?: string | null
  [key: string]: unknown
}

export interface CloudFolderGuess {
  default_sync_folder?: string
  [key: string]: unknown
}

const commands = {
  status: command('data_safety_get_status'),
  ensureVault: command('data_safety_ensure_vault'),
  detectCloudFolder: command('detect_onedrive_sync_folder'),
}

export function getDataSafetyStatus(): Promise<DataSafetyStatus | null> {
  return commands.status(noArgs)
}

/** Creates the vault folder when it is missing; answers its path. */
export function ensureDataSafetyVault(): Promise<string> {
  return commands.ensureVault(noArgs)
}

export function detectCloudSyncFolder(): Promise<CloudFolderGuess | null> {
  return commands.detectCloudFolder(noArgs)
}
