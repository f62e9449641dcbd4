// The undertakings register's commands (`ur_*`): one wrapper per command,
// each declared with its argument keys in the back end's order, and the
// records they carry.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'
import type * as records from '../../api/generated/records'

export type UndertakingStatus = records.UndertakingStatus
export type UndertakingPriority = records.UndertakingPriority
export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type Direction = records.UndertakingDirection
export type UrMode = records.UrMode
export type UrMatterStatus = records.UrMatterStatus
export type Severity = records.UrSeverity

export type Undertaking = records.Undertaking

export type UrDeadlines = records.UrDeadlines

export type UrMeta = records.UrMeta

export type UrPropertyInfo = records.UrPropertyInfo

export type UrParties = records.UrParties

export type UrMatterDetail = records.UrMatterDetail

export type UrWarning = records.UrWarning

export type UrReadiness = records.UrReadiness

export type UrSettings = records.UrSettings

export type UrTemplate = records.UrTemplate

export type RegisterFilter = records.RegisterFilter

export type CalendarFilter = records.UndertakingsCalendarFilter

export type UrRegisterEntry = records.UrRegisterEntry

export type UrCalendarEvent = records.UrCalendarEvent

export type UndertakingsStats = records.UrRegisterStats

export type UrChaseEntry = records.UrChaseEntry

export type UrAuditEntry = records.UrAuditEntry

export type UrVersion = records.UrVersion

export type UrAttachment = records.UrAttachment

export type UrPreview = records.UrPreview

export type UrMatterContext = records.UrMatterContext

export type UndertakingEvaluation = records.UndertakingEvaluation

export type UrExportResult = records.ExportResult

export interface LogChaseInput {
  matterId: string
  undertakingId: string | null
  chaseType: string
  notes: string | null
  sentTo: string | null
  sentAt: string | null
}

const commands = {
  getDetail: command('ur_get_detail', ['matterId']),
  saveDetail: command('ur_save_detail', ['detail']),
  loadSampleData: command('ur_load_sample_data', ['matterId']),
  evaluate: command('ur_evaluate', ['matterId']),
  evaluateUndertaking: command('ur_evaluate_undertaking', ['undertakingId']),
  createUndertaking: command('ur_create_undertaking', ['undertaking', 'actorProfileId']),
  updateUndertaking: command('ur_update_undertaking', ['undertaking', 'actorProfileId']),
  deleteUndertaking: command('ur_delete_undertaking', ['undertakingId', 'actorProfileId']),
  getUndertaking: command('ur_get_undertaking', ['undertakingId']),
  listForMatter: command('ur_list_for_matter', ['matterId']),
  listRegister: command('ur_list_register', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  registerStats: command('ur_get_register_stats', ['viewerProfileId', 'viewerIsMaster']),
  listCalendar: command('ur_list_calendar', ['filter', 'viewerProfileId', 'viewerIsMaster']),
  listTemplates: command('ur_list_templates'),
  upsertTemplate: command('ur_upsert_template', ['template']),
  deleteTemplate: command('ur_delete_template', ['templateId']),
  applyTemplate: command('ur_apply_template', ['matterId', 'templateId', 'actorProfileId']),
  getMatterContext: command('ur_get_matter_context', ['matterId']),
  importCfs: command('ur_import_cfs_context', ['matterId', 'actorProfileId']),
  importRot: command('ur_import_rot_context', ['matterId', 'actorProfileId']),
  logChase: command('ur_log_chase', ['matterId', 'undertakingId', 'chaseType', 'notes', 'sentTo', 'sentAt']),
  listChaseLog: command('ur_list_chase_log', ['matterId']),
  listAuditLog: command('ur_list_audit_log', ['matterId']),
  attachFile: command('ur_attach_file', ['matterId', 'sourcePath', 'undertakingId', 'notes', 'archiveToDocumentRoom', 'profileId']),
  listAttachments: command('ur_list_attachments', ['matterId']),
  deleteAttachment: command('ur_delete_attachment', ['attachmentId']),
  saveVersion: command('ur_save_version', ['matterId', 'label', 'snapshotJson']),
  listVersions: command('ur_list_versions', ['matterId']),
  restoreVersion: command('ur_restore_version', ['versionId']),
  getSettings: command('ur_get_settings'),
  saveSettings: command('ur_save_settings', ['settings']),
  getDefaultExportsPath: command('ur_get_default_exports_path'),
  exportDocument: command('ur_export_document', ['matterId', 'exportType']),
  exportZip: command('ur_export_zip', ['matterId']),
  getPreview: command('ur_get_preview_html', ['matterId']),
}

export const urApi = Object.freeze({
  getDetail: (matterId: string) => commands.getDetail<UrMatterDetail>({ matterId }),
  saveDetail: (detail: UrMatterDetail) => commands.saveDetail<UrMatterDetail>({ detail }),
  loadSampleData: (matterId: string) => commands.loadSampleData<UrMatterDetail>({ matterId }),
  evaluate: (matterId: string) => commands.evaluate<UrReadiness>({ matterId }),
  evaluateUndertaking: (undertakingId: string) => commands.evaluateUndertaking<UndertakingEvaluation>({ undertakingId }),
  createUndertaking: (undertaking: Undertaking, actorProfileId: string | null) =>
    commands.createUndertaking<Undertaking>({ undertaking, actorProfileId }),
  updateUndertaking: (undertaking: Undertaking, actorProfileId: string | null) =>
    commands.updateUndertaking<Undertaking>({ undertaking, actorProfileId }),
  deleteUndertaking: (undertakingId: string, actorProfileId: string | null) =>
    commands.deleteUndertaking<null>({ undertakingId, actorProfileId }),
  getUndertaking: (undertakingId: string) => commands.getUndertaking<Undertaking>({ undertakingId }),
  listForMatter: (matterId: string) => commands.listForMatter<Undertaking[]>({ matterId }),
  listRegister: (filter: RegisterFilter, viewer: Viewer) => commands.listRegister<UrRegisterEntry[]>({ filter, ...viewer }),
  listCalendar: (filter: CalendarFilter, viewer: Viewer) => commands.listCalendar<UrCalendarEvent[]>({ filter, ...viewer }),
  listTemplates: () => commands.listTemplates<UrTemplate[]>(noArgs),
  upsertTemplate: (template: UrTemplate) => commands.upsertTemplate<UrTemplate>({ template }),
  deleteTemplate: (templateId: string) => commands.deleteTemplate<null>({ templateId }),
  applyTemplate: (matterId: string, templateId: string, actorProfileId: string | null) =>
    commands.applyTemplate<Undertaking>({ matterId, templateId, actorProfileId }),
  getMatterContext: (matterId: string) => commands.getMatterContext<UrMatterContext[]>({ matterId }),
  importCfs: (matterId: string, actorProfileId: string | null) => commands.importCfs<Undertaking[]>({ matterId, actorProfileId }),
  importRot: (matterId: string, actorProfileId: string | null) => commands.importRot<Undertaking[]>({ matterId, actorProfileId }),
  logChase: (input: LogChaseInput) => commands.logChase<UrChaseEntry>({ ...input }),
  listChaseLog: (matterId: string) => commands.listChaseLog<UrChaseEntry[]>({ matterId }),
  listAuditLog: (matterId: string) => commands.listAuditLog<UrAuditEntry[]>({ matterId }),
  attachFile: (matterId: string, sourcePath: string, undertakingId: string | null, notes: string | null, archiveToDocumentRoom: boolean, profileId: string | null) =>
    commands.attachFile<UrAttachment>({ matterId, sourcePath, undertakingId, notes, archiveToDocumentRoom, profileId }),
  listAttachments: (matterId: string) => commands.listAttachments<UrAttachment[]>({ matterId }),
  deleteAttachment: (attachmentId: string) => commands.deleteAttachment<null>({ attachmentId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<UrVersion>({ matterId, label, snapshotJson: null }),
  listVersions: (matterId: string) => commands.listVersions<UrVersion[]>({ matterId }),
  restoreVersion: (versionId: string) => commands.restoreVersion<UrMatterDetail>({ versionId }),
  getSettings: () => commands.getSettings<UrSettings>(noArgs),
  saveSettings: (settings: UrSettings) => commands.saveSettings<UrSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
  exportDocument: (matterId: string, exportType: string) => commands.exportDocument<UrExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<UrExportResult>({ matterId }),
  getPreview: (matterId: string) => commands.getPreview<UrPreview>({ matterId }),
})

/** The home page's figure. */
export function urRegisterStats(viewer: Viewer): Promise<UndertakingsStats> {
  return commands.registerStats<UndertakingsStats>(viewer)
}
