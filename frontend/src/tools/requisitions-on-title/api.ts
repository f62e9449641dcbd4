// The requisitions on title tool's commands (`rot_*`): one wrapper per
// command, each declared with its argument keys in the back end's order.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'
import type { DeepCommandInput } from '../../api/recordInput'

export type RotMode = records.RotMode
export type RotMatterStatus = records.RotMatterStatus
export type ExportMode = records.ExportMode
export type ActingSide = records.ActingSide
export type ItemStatus = records.ItemStatus
export type RiskLevel = records.RotChecklistItem['risk_level']

// The workspace keeps the requisitions document as the save reads it: a new
// item, a search not yet ordered or a deadline not yet set leave those
// members out. What the back end answers is the whole record, which is one
// of these.
export type RotDeadlines = DeepCommandInput<records.RotDeadlines>
export type RotMeta = DeepCommandInput<records.RotMeta>
export type RotFolio = DeepCommandInput<records.RotFolio>
export type RotPropertyInfo = DeepCommandInput<records.RotPropertyInfo>
export type SolicitorDetails = DeepCommandInput<records.RotSolicitorDetails>
export type RotParties = DeepCommandInput<records.RotParties>
export type RotChecklistItem = DeepCommandInput<records.RotChecklistItem>
export type RotSearchResult = DeepCommandInput<records.RotSearchResult>
export type RotMatterDetail = DeepCommandInput<records.RotMatterDetail>

export type RotProgress = records.RotProgress

export type RotRiskEntry = records.RotRiskEntry

export type RotEvaluation = records.RotEvaluation

export type RotPreview = records.RotPreview

export type RotVersion = records.RotVersion

export type RotChaseLogEntry = records.RotChaseLogEntry

export type RotCommonReply = records.RotCommonReply

export type RotSettings = records.RotSettings

export type RotLenderBank = records.RotLenderBank

export type RotLenderStatus = records.RotLenderStatus

export type MatterContextImport = records.RotMatterContextImport

export type RotExportResult = records.ExportResult

export interface LogChaseInput {
  matterId: string
  chaseType: string
  notes?: string | null
  sentTo?: string | null
  sentAt?: string | null
}

const commands = {
  getDetail: command('rot_get_detail', ['matterId']),
  saveDetail: command('rot_save_detail', ['detail']),
  loadSampleData: command('rot_load_sample_data', ['matterId']),
  listLenderBanks: command('rot_list_lender_banks'),
  lenderStatus: command('rot_lender_status', ['matterId']),
  applyLenderBank: command('rot_apply_lender_bank', ['matterId', 'lenderId']),
  evaluate: command('rot_evaluate_checklist', ['matterId']),
  getMatterContext: command('rot_get_matter_context', ['matterId']),
  applyContext: command('rot_apply_context', ['matterId', 'import']),
  importCfsSearches: command('rot_import_cfs_searches', ['matterId']),
  getPreview: command('rot_get_preview_html', ['matterId']),
  exportDocument: command('rot_export_document', ['matterId', 'exportType']),
  exportZip: command('rot_export_zip', ['matterId']),
  listVersions: command('rot_list_versions', ['matterId']),
  saveVersion: command('rot_save_version', ['matterId', 'label']),
  restoreVersion: command('rot_restore_version', ['versionId']),
  listCommonReplies: command('rot_list_common_replies'),
  upsertCommonReply: command('rot_upsert_common_reply', ['reply']),
  deleteCommonReply: command('rot_delete_common_reply', ['id']),
  logChase: command('rot_log_chase', ['matterId', 'chaseType', 'notes', 'sentTo', 'sentAt']),
  listChaseLog: command('rot_list_chase_log', ['matterId']),
  getSettings: command('rot_get_settings'),
  saveSettings: command('rot_save_settings', ['settings']),
  getDefaultExportsPath: command('rot_get_default_exports_path'),
}

export const rotApi = Object.freeze({
  getDetail: (matterId: string) => commands.getDetail<RotMatterDetail>({ matterId }),
  saveDetail: (detail: RotMatterDetail) => commands.saveDetail<RotMatterDetail>({ detail }),
  loadSampleData: (matterId: string) => commands.loadSampleData<RotMatterDetail>({ matterId }),
  listLenderBanks: () => commands.listLenderBanks<RotLenderBank[]>(noArgs),
  applyLenderBank: (matterId: string, lenderId: string) => commands.applyLenderBank<RotMatterDetail>({ matterId, lenderId }),
  evaluate: (matterId: string) => commands.evaluate<RotEvaluation>({ matterId }),
  getMatterContext: (matterId: string) => commands.getMatterContext<MatterContextImport[]>({ matterId }),
  applyContext: (matterId: string, contextImport: MatterContextImport) => commands.applyContext<RotMatterDetail>({ matterId, import: contextImport }),
  importCfsSearches: (matterId: string) => commands.importCfsSearches<RotSearchResult[]>({ matterId }),
  getPreview: (matterId: string) => commands.getPreview<RotPreview>({ matterId }),
  exportDocument: (matterId: string, exportType: string) => commands.exportDocument<RotExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<RotExportResult>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<RotVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<RotVersion>({ matterId, label }),
  restoreVersion: (versionId: string) => commands.restoreVersion<RotMatterDetail>({ versionId }),
  listCommonReplies: () => commands.listCommonReplies<RotCommonReply[]>(noArgs),
  upsertCommonReply: (reply: RotCommonReply) => commands.upsertCommonReply<RotCommonReply>({ reply }),
  deleteCommonReply: (id: string) => commands.deleteCommonReply<null>({ id }),
  logChase: ({ matterId, chaseType, notes, sentTo, sentAt }: LogChaseInput) =>
    commands.logChase<RotChaseLogEntry>({ matterId, chaseType, notes: notes ?? null, sentTo: sentTo ?? null, sentAt: sentAt ?? null }),
  listChaseLog: (matterId: string) => commands.listChaseLog<RotChaseLogEntry[]>({ matterId }),
  getSettings: () => commands.getSettings<RotSettings>(noArgs),
  saveSettings: (settings: RotSettings) => commands.saveSettings<RotSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
})

/** The matter hub's lender panel calls this one itself. */
export const rotLenderStatus = (matterId: string) => commands.lenderStatus<RotLenderStatus>({ matterId })
