// The data safety vault (a visible folder that mirrors every save), backup
// archives, the start-up health check, and the cloud folder offered as an
// extra mirror.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type DataSafetyStatus = records.DataSafetyStatus

export type BackupResult = records.BackupResult

export type HealthIssue = records.HealthIssue

export type HealthReport = records.HealthReport

export type CloudFolderGuess = records.OneDriveSyncFolder

const commands = {
  status: command('data_safety_get_status'),
  ensureVault: command('data_safety_ensure_vault'),
  mirrorNow: command('data_safety_mirror_now'),
  backupNow: command('data_safety_backup_now'),
  backupCreate: command('backup_create', ['outputPath']),
  backupDefaultDir: command('backup_get_default_dir'),
  healthCheck: command('app_health_check'),
  detectCloudFolder: command('detect_onedrive_sync_folder'),
}

export function dataSafetyGetStatus(): Promise<DataSafetyStatus> {
  return commands.status(noArgs)
}

/** Creates the vault folder when it is missing; answers its path. */
export function dataSafetyEnsureVault(): Promise<string> {
  return commands.ensureVault(noArgs)
}

/** Mirrors every matter, tool record and the settings; answers how many. */
export function dataSafetyMirrorNow(): Promise<number> {
  return commands.mirrorNow(noArgs)
}

/** A full backup into the vault's Backups folder. */
export function dataSafetyBackupNow(): Promise<BackupResult> {
  return commands.backupNow(noArgs)
}

/** A full backup; with no path, into the default backups folder. */
export function backupCreate(outputPath: string | null = null): Promise<BackupResult> {
  return commands.backupCreate({ outputPath })
}

export function backupGetDefaultDir(): Promise<string> {
  return commands.backupDefaultDir(noArgs)
}

export function appHealthCheck(): Promise<HealthReport> {
  return commands.healthCheck(noArgs)
}

export function detectOnedriveSyncFolder(): Promise<CloudFolderGuess | null> {
  return commands.detectCloudFolder(noArgs)
}
