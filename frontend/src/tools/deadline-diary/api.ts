// The deadline diary's commands and records. The shell calls three of them
// (the home page's figures, the hub's re-read of key dates); the diary's own
// screens call the rest through `ddApi`.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'
import type * as records from '../../api/generated/records'
import type { CommandInput } from '../../api/recordInput'

export type DeadlinePriority = records.DeadlinePriority
export type DeadlineStatus = records.DeadlineStatus
export type SourceType = records.DiarySourceType
export type RiskLevel = records.DiaryRiskLevel
export type DdMatterStatus = records.DdMatterStatus

export type ToolLink = records.ToolLink

export type Deadline = records.Deadline

export type DdMatterDetail = records.DdMatterDetail

export type DiaryFilter = CommandInput<records.DiaryFilter>
/** What the home page passes (a subset of the filter). */
export type DiaryListFilter = Partial<DiaryFilter>

export type CalendarFilter = records.DiaryCalendarFilter

export type DiaryEntry = records.DiaryEntry

export type CalendarEntry = records.CalendarEvent

export type CriticalPathEntry = records.CriticalPathEntry

export type DiaryStats = records.DiaryStats

export type DiaryDashboardStats = records.DiaryDashboardStats

export type DiaryReminder = records.DiaryReminder

export type DiaryAuditEntry = records.DiaryAuditEntry

export type DiaryVersion = records.DiaryVersion

export type DiaryIssue = records.DiaryIssue

export type DeadlineSuggestion = records.DeadlineSuggestion

export type CourtVacationDay = records.CourtVacationDay

export type DdSettings = records.DdSettings

export type VacationPreset = records.VacationPreset
export type ExportResult = records.ExportResult
export type DiaryPreview = records.DiaryPreview
export type DiarySyncResult = records.DiarySyncResult

const viewerKeys = ['viewerProfileId', 'viewerIsMaster'] as const

const commands = {
  getDetail: command('dd_get_detail', ['matterId']),
  saveDetail: command('dd_save_detail', ['detail']),
  createDeadline: command('dd_create_deadline', ['deadline', 'actorProfileId']),
  updateDeadline: command('dd_update_deadline', ['deadline', 'actorProfileId']),
  deleteDeadline: command('dd_delete_deadline', ['deadlineId', 'actorProfileId']),
  getDeadline: command('dd_get_deadline', ['deadlineId']),
  listForMatter: command('dd_list_for_matter', ['matterId']),
  postponeDeadline: command('dd_postpone_deadline', ['deadlineId', 'postponedTo', 'postponeReason', 'actorProfileId']),
  listDiary: command('dd_list_diary', ['filter', ...viewerKeys]),
  searchDeadlines: command('dd_search_deadlines', ['query', ...viewerKeys]),
  diaryStats: command('dd_get_diary_stats', [...viewerKeys]),
  dashboardStats: command('dd_get_dashboard_stats', [...viewerKeys]),
  criticalPath: command('dd_get_critical_path', ['matterId', ...viewerKeys]),
  listCalendar: command('dd_list_calendar', ['filter', ...viewerKeys]),
  listReminders: command('dd_list_reminders', [...viewerKeys, 'pendingOnly']),
  dismissReminder: command('dd_dismiss_reminder', ['reminderId']),
  snoozeReminder: command('dd_snooze_reminder', ['reminderId', 'snoozedUntil', 'reason', 'actorProfileId']),
  syncMatter: command('dd_sync_matter', ['matterId']),
  syncAll: command('dd_sync_all'),
  listAuditLog: command('dd_list_audit_log', ['matterId']),
  listVersions: command('dd_list_versions', ['matterId']),
  saveVersion: command('dd_save_version', ['matterId', 'label', 'snapshotJson']),
  restoreVersion: command('dd_restore_version', ['versionId']),
  listIssues: command('dd_list_issues'),
  upsertIssue: command('dd_upsert_issue', ['issue']),
  deleteIssue: command('dd_delete_issue', ['issueId']),
  suggestForMatter: command('dd_suggest_for_matter', ['matterId']),
  acceptSuggestions: command('dd_accept_suggestions', ['matterId', 'suggestions', 'actorProfileId']),
  loadSampleData: command('dd_load_sample_data', ['matterId']),
  previewHtml: command('dd_get_preview_html', ['matterId']),
  exportDocument: command('dd_export_document', ['matterId', 'exportType']),
  exportZip: command('dd_export_zip', ['matterId']),
  exportIcs: command('dd_export_ics', ['matterId']),
  exportFirmIcs: command('dd_export_firm_ics', [...viewerKeys, 'startDate', 'endDate']),
  getSettings: command('dd_get_settings'),
  saveSettings: command('dd_save_settings', ['settings']),
  defaultExportsPath: command('dd_get_default_exports_path'),
  listVacationPresets: command('dd_list_vacation_presets'),
  applyVacationPreset: command('dd_apply_vacation_preset', ['presetKey', 'year']),
  removeVacationPreset: command('dd_remove_vacation_preset', ['presetKey']),
}

/** A stored document as the screens expect it: missing blocks and fields filled with their defaults. */
export function normaliseDetail(d: DdMatterDetail): DdMatterDetail {
  const meta = d.meta ?? ({} as DdMatterDetail['meta'])
  const property = d.property ?? ({} as DdMatterDetail['property'])
  return {
    ...d,
    meta: { ...meta, status: meta.status ?? 'draft', notes: meta.notes ?? null, catalog_version: meta.catalog_version ?? '2026.1', last_synced_at: meta.last_synced_at ?? null, simple_view: meta.simple_view ?? false },
    property: { address: property.address ?? '', county: property.county ?? null, eircode: property.eircode ?? null },
    deadlines: (d.deadlines ?? []).map((x) => ({
      ...x,
      matter_id: x.matter_id ?? '',
      title: x.title ?? '',
      description: x.description ?? '',
      category: x.category ?? 'general',
      source_tool: x.source_tool ?? 'manual',
      visibility: x.visibility ?? 'internal',
      sort_order: x.sort_order ?? 0,
      tool_links_json: x.tool_links_json ?? [],
    })),
  }
}

export const ddApi = {
  getDetail: async (matterId: string) => normaliseDetail(await commands.getDetail<DdMatterDetail>({ matterId })),
  saveDetail: async (detail: DdMatterDetail) => normaliseDetail(await commands.saveDetail<DdMatterDetail>({ detail })),
  createDeadline: (deadline: Deadline, actorProfileId: string | null) => commands.createDeadline<Deadline>({ deadline, actorProfileId }),
  updateDeadline: (deadline: Deadline, actorProfileId: string | null) => commands.updateDeadline<Deadline>({ deadline, actorProfileId }),
  deleteDeadline: (deadlineId: string, actorProfileId: string | null) => commands.deleteDeadline<null>({ deadlineId, actorProfileId }),
  getDeadline: (deadlineId: string) => commands.getDeadline<Deadline | null>({ deadlineId }),
  listForMatter: (matterId: string) => commands.listForMatter<Deadline[]>({ matterId }),
  postponeDeadline: (deadlineId: string, postponedTo: string, postponeReason: string | null, actorProfileId: string | null) =>
    commands.postponeDeadline<Deadline>({ deadlineId, postponedTo, postponeReason, actorProfileId }),
  listDiary: (filter: DiaryFilter, v: Viewer) => commands.listDiary<DiaryEntry[]>({ filter, ...v }),
  searchDeadlines: (query: string, v: Viewer) => commands.searchDeadlines<DiaryEntry[]>({ query, ...v }),
  getDiaryStats: (v: Viewer) => commands.diaryStats<DiaryStats>(v),
  getDashboardStats: (v: Viewer) => commands.dashboardStats<DiaryDashboardStats>(v),
  getCriticalPath: (matterId: string | null, v: Viewer) => commands.criticalPath<CriticalPathEntry[]>({ matterId, ...v }),
  listCalendar: (filter: CalendarFilter, v: Viewer) => commands.listCalendar<CalendarEntry[]>({ filter, ...v }),
  listReminders: (v: Viewer, pendingOnly = true) => commands.listReminders<DiaryReminder[]>({ ...v, pendingOnly }),
  dismissReminder: (reminderId: string) => commands.dismissReminder<null>({ reminderId }),
  snoozeReminder: (reminderId: string, snoozedUntil: string, reason: string | null, actorProfileId: string | null) =>
    commands.snoozeReminder<null>({ reminderId, snoozedUntil, reason, actorProfileId }),
  syncMatter: (matterId: string) => commands.syncMatter<DiarySyncResult>({ matterId }),
  syncAll: () => commands.syncAll<DiarySyncResult[]>(noArgs),
  listAuditLog: (matterId: string) => commands.listAuditLog<DiaryAuditEntry[]>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<DiaryVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string, snapshotJson: string | null = null) => commands.saveVersion<DiaryVersion>({ matterId, label, snapshotJson }),
  restoreVersion: async (versionId: string) => normaliseDetail(await commands.restoreVersion<DdMatterDetail>({ versionId })),
  listIssues: () => commands.listIssues<DiaryIssue[]>(noArgs),
  upsertIssue: (issue: DiaryIssue) => commands.upsertIssue<DiaryIssue>({ issue }),
  deleteIssue: (issueId: string) => commands.deleteIssue<null>({ issueId }),
  suggestForMatter: (matterId: string) => commands.suggestForMatter<DeadlineSuggestion[]>({ matterId }),
  acceptSuggestions: (matterId: string, suggestions: DeadlineSuggestion[], actorProfileId: string | null) =>
    commands.acceptSuggestions<Deadline[]>({ matterId, suggestions, actorProfileId }),
  loadSampleData: async (matterId: string) => normaliseDetail(await commands.loadSampleData<DdMatterDetail>({ matterId })),
  getPreviewHtml: (matterId: string) => commands.previewHtml<DiaryPreview>({ matterId }),
  exportDocument: (matterId: string, exportType: string) => commands.exportDocument<ExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<ExportResult>({ matterId }),
  exportIcs: (matterId: string) => commands.exportIcs<ExportResult>({ matterId }),
  exportFirmIcs: (v: Viewer, startDate: string | null, endDate: string | null) => commands.exportFirmIcs<ExportResult>({ ...v, startDate, endDate }),
  getSettings: () => commands.getSettings<DdSettings>(noArgs),
  saveSettings: (settings: DdSettings) => commands.saveSettings<DdSettings>({ settings }),
  getDefaultExportsPath: () => commands.defaultExportsPath<string>(noArgs),
  listVacationPresets: () => commands.listVacationPresets<VacationPreset[]>(noArgs),
  applyVacationPreset: (presetKey: string, year: number | null) => commands.applyVacationPreset<DdSettings>({ presetKey, year }),
  removeVacationPreset: (presetKey: string) => commands.removeVacationPreset<DdSettings>({ presetKey }),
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
