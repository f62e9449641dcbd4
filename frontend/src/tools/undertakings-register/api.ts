// The undertakings register's commands (`ur_*`): one wrapper per command,
// each declared with its argument keys in the back end's order, and the
// records they carry.
import { command, noArgs } from '../../api/command'
import type { Viewer } from '../../api/session'

export type UndertakingStatus = 'draft' | 'active' | 'pending_fulfilment' | 'fulfilled' | 'breached' | 'discharged' | 'waived' | 'expired'
export type UndertakingPriority = 'low' | 'normal' | 'high' | 'critical'
export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type Direction = 'given' | 'received'
export type UrMode = 'quick' | 'full'
export type UrMatterStatus = 'draft' | 'active' | 'monitoring' | 'complete' | 'archived'
export type Severity = 'info' | 'warning' | 'critical'

export interface Undertaking {
  id: string
  matter_id: string
  reference_code: string | null
  title: string
  description: string
  category: string
  direction: Direction
  counterparty: string | null
  status: UndertakingStatus
  priority: UndertakingPriority
  risk_level: RiskLevel
  due_date: string | null
  reminder_date: string | null
  fulfilled_date: string | null
  breach_date: string | null
  template_key: string | null
  source_tool: string
  source_ref: string | null
  notes: string | null
  chase_required: boolean
  sort_order: number
  created_at: string
  updated_at: string
}

export interface UrDeadlines {
  contract_date: string | null
  completion_date: string | null
  undertaking_review_date: string | null
}

export interface UrMeta {
  mode: UrMode
  status: UrMatterStatus
  deadlines: UrDeadlines
  notes: string | null
  catalog_version: string
  simple_view: boolean
}

export interface UrPropertyInfo {
  address: string
  county: string | null
  eircode: string | null
  folios: string[]
  tenure: string | null
  property_type: string | null
}

export interface UrParties {
  vendor_names: string[]
  purchaser_names: string[]
  vendor_solicitor: string | null
  purchaser_solicitor: string | null
  acting_for: string | null
}

export interface UrMatterDetail {
  schema_version: number
  matter_id: string
  meta: UrMeta
  property: UrPropertyInfo
  parties: UrParties
  undertakings: Undertaking[]
  created_at: string
  updated_at: string
}

export interface UrWarning {
  undertaking_id: string | null
  code: string
  message: string
  severity: Severity
}

export interface UrReadiness {
  progress: { total: number; active: number; fulfilled: number; overdue: number; breached: number; pct_complete: number }
  action_required: { undertaking_id: string; title: string; message: string; severity: Severity; due_date: string | null }[]
  warnings: UrWarning[]
  readiness_pct: number
  suggest_full_mode: boolean
}

export interface UrSettings {
  default_mode: UrMode
  restrict_register_by_profile: boolean
  disclaimer_text: string
  register_export_template: string
  chase_letter_template: string
  fulfilment_letter_template: string
  discharge_letter_template: string
  cover_letter_template: string
  export_folder_path: string | null
  updated_at: string
}

export interface UrTemplate {
  id: string
  template_key: string
  category: string
  title: string
  body_template: string
  direction: Direction
  default_due_days: number | null
  risk_level: RiskLevel
  is_system: boolean
  sort_order: number
  created_at: string
  updated_at: string
}

export interface RegisterFilter {
  status: string | null
  statuses: string[] | null
  category: string | null
  direction: string | null
  due_before: string | null
  due_after: string | null
  search: string | null
  chase_required: boolean | null
  profile_id: string | null
  overdue: boolean | null
}

export interface CalendarFilter {
  start_date: string | null
  end_date: string | null
  status: string | null
  include_reminders: boolean
}

export interface UrRegisterEntry {
  undertaking: Undertaking
  matter_id: string
  matter_title: string
  matter_reference: string | null
  profile_id: string | null
  property_address: string | null
  client_name: string | null
}

export interface UrCalendarEvent {
  undertaking: Undertaking
  matter_id: string
  matter_title: string
  matter_reference: string | null
  profile_id: string | null
  property_address: string | null
  event_date: string
  event_kind: 'due' | 'reminder'
}

export interface UndertakingsStats {
  total: number
  active: number
  pending_fulfilment: number
  overdue: number
  due_this_week: number
  fulfilled: number
  breached: number
  chase_required: number
}

export interface UrChaseEntry {
  id: string
  matter_id: string
  undertaking_id: string | null
  chase_type: string
  notes: string | null
  sent_to: string | null
  sent_at: string | null
  created_at: string
}

export interface UrAuditEntry {
  id: string
  matter_id: string
  undertaking_id: string | null
  action: string
  actor_profile_id: string | null
  details_json: string | null
  created_at: string
}

export interface UrVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

export interface UrAttachment {
  id: string
  matter_id: string
  undertaking_id: string | null
  file_name: string
  file_path: string
  matter_file_id: string | null
  notes: string | null
  created_at: string
  updated_at: string
}

export interface UrPreview {
  html: string
  evaluation: UrReadiness
}

export interface UrMatterContext {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  folios: string[]
  buyers: string[]
  sellers: string[]
  completion_date: string | null
  vendor_undertakings: string | null
}

export interface UndertakingEvaluation {
  undertaking_id: string
  status: UndertakingStatus
  is_overdue: boolean
  days_until_due: number | null
  warnings: UrWarning[]
  chase_recommended: boolean
}

export interface UrExportResult {
  path: string
  files: string[]
}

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
