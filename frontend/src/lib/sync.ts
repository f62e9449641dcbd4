// The one wording of a folder sync's result, shared by the start-up sync and
// the settings page's "Sync now", so both report a run the same way.
import type { SyncImportSummary, SyncState } from '../api/sync'

export const defaultSyncState: SyncState = {
  enabled: false,
  status: 'disabled',
  last_synced_at: null,
  pending_changes: 0,
  error_message: null,
  last_import_summary: null,
}

export function hasSyncChanges(summary: SyncImportSummary): boolean {
  return summary.matters_imported > 0 || summary.matters_deleted > 0 || summary.data_files_written > 0 || summary.export_files_copied > 0
}

function part(n: number, noun: string, verb: string): string {
  return `${n} ${noun}${n === 1 ? '' : 's'} ${verb}`
}

export function syncSummaryMessage(state: Pick<SyncState, 'last_import_summary'>): string {
  const s = state.last_import_summary
  if (!s) return 'Sync complete'
  const parts: string[] = []
  if (s.matters_imported > 0) parts.push(part(s.matters_imported, 'matter', 'imported'))
  if (s.matters_deleted > 0) parts.push(part(s.matters_deleted, 'matter', 'removed'))
  if (s.data_files_written > 0) parts.push(part(s.data_files_written, 'data file', 'pushed'))
  if (s.export_files_copied > 0) parts.push(part(s.export_files_copied, 'export', 'copied'))
  if (parts.length === 0 && s.matters_skipped > 0) parts.push(part(s.matters_skipped, 'matter', 'already up to date'))
  return parts.length ? `Sync complete — ${parts.join(', ')}` : 'Sync complete — already up to date'
}

export function syncStatusLabel(status: string): string {
  if (status === 'idle') return 'Up to date'
  if (status === 'syncing') return 'Syncing'
  if (status === 'error') return 'Error'
  return 'Disabled'
}

/** The Microsoft sign-in poll's period: the service's interval, never below five seconds. */
export function devicePollMs(intervalSeconds: number): number {
  return Math.max(Number.isFinite(intervalSeconds) ? intervalSeconds : 0, 5) * 1000
}
