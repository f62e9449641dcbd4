// The one wording of a sync's result, shared by the start-up sync and the
// settings page's "Sync now" (through the folder or OneDrive), so each reports
// a run the same way: its counts, and by title with the reason each matter it
// left aside.
import { toast } from 'sonner'
import type { SyncImportSummary, SyncState } from '../api/sync'
import { countIE, plural } from './plural'

export type SkippedMatter = SyncImportSummary['skipped'][number]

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
  return `${plural(n, noun)} ${verb}`
}

export function syncSummaryMessage(state: Pick<SyncState, 'last_import_summary'>): string {
  const s = state.last_import_summary
  if (!s) return 'Sync complete'
  const parts: string[] = []
  if (s.matters_imported > 0) parts.push(part(s.matters_imported, 'matter', 'imported'))
  if (s.matters_deleted > 0) parts.push(part(s.matters_deleted, 'matter', 'removed'))
  if (s.data_files_written > 0) parts.push(part(s.data_files_written, 'data file', 'pushed'))
  if (s.export_files_copied > 0) parts.push(part(s.export_files_copied, 'export', 'copied'))
  // Those left aside are not up to date: the notice below names them.
  const inStep = s.matters_skipped - (s.skipped?.length ?? 0)
  if (parts.length === 0 && inStep > 0) parts.push(part(inStep, 'matter', 'already up to date'))
  return parts.length ? `Sync complete — ${parts.join(', ')}` : 'Sync complete — already up to date'
}

/**
 * The matters a run left aside (a change on both sides, a copy that cannot
 * be taken), each by its title with the reason; none when it left none.
 */
export function skippedNotice(skipped: readonly SkippedMatter[] | undefined): { title: string; description: string } | null {
  if (!skipped || skipped.length === 0) return null
  const title = skipped.length === 1 ? `“${skipped[0].title}” was not synced` : `${countIE(skipped.length)} matters were not synced`
  return { title, description: skipped.map((m) => (skipped.length === 1 ? m.reason : `“${m.title}”: ${m.reason}`)).join(' · ') }
}

export function syncSkippedNotice(state: Pick<SyncState, 'last_import_summary'>): { title: string; description: string } | null {
  return skippedNotice(state.last_import_summary?.skipped)
}

/** Beside a run's summary: a warning naming the matters it left aside, when there are any. */
export function toastSkipped(skipped: readonly SkippedMatter[] | undefined): void {
  const notice = skippedNotice(skipped)
  if (notice) toast.warning(notice.title, { description: notice.description })
}

export function toastSyncSkipped(state: Pick<SyncState, 'last_import_summary'>): void {
  toastSkipped(state.last_import_summary?.skipped)
}

export function syncStatusLabel(status: string): string {
  if (status === 'idle') return 'Up to date'
  if (status === 'syncing') return 'Syncing'
  if (status === 'error') return 'Error'
  return 'Disabled'
}

/** The longest wait a browser timer keeps; a longer one fires at once, and so again and again. */
const LONGEST_TIMER_MS = 2_147_483_647

/** The Microsoft sign-in poll's period: the service's interval, never below five seconds. */
export function devicePollMs(intervalSeconds: number): number {
  return Math.min(Math.max(Number.isFinite(intervalSeconds) ? intervalSeconds : 0, 5) * 1000, LONGEST_TIMER_MS)
}
