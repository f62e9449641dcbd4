// The deadline diary's commands that the shell already calls (the home page's
// figures and the hub's re-read of key dates); the diary's own screens add
// theirs here.
import { command } from '../../api/command'
import type { Viewer } from '../../api/session'

export interface DiaryDashboardStats {
  diary: { due_this_week: number; overdue: number }
}

export interface DiaryListFilter {
  status?: string
  due_before?: string
  include_completed?: boolean
}

export interface DiaryEntry {
  deadline: { id: string; title: string }
  matter_id: string | null
  matter_reference: string | null
  matter_title: string | null
  client_name: string | null
  is_overdue: boolean
}

const commands = {
  syncMatter: command('dd_sync_matter', ['matterId']),
  dashboardStats: command('dd_get_dashboard_stats', ['viewerProfileId', 'viewerIsMaster']),
  listDiary: command('dd_list_diary', ['filter', 'viewerProfileId', 'viewerIsMaster']),
}

/** Asks the diary to re-read a matter's key dates. */
export function ddSyncMatter(matterId: string): Promise<unknown> {
  return commands.syncMatter({ matterId })
}

export function ddDashboardStats(viewer: Viewer): Promise<DiaryDashboardStats> {
  return commands.dashboardStats(viewer)
}

export function ddListDiary(viewer: Viewer, filter: DiaryListFilter): Promise<DiaryEntry[]> {
  return commands.listDiary({ ...viewer, filter })
}
