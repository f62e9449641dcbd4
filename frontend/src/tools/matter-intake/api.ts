// The matter intake tool's commands (`intake_*`). One wrapper per command;
// optional ids go out as null so the back end reads "not given".
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type IntakeMode = records.IntakeMode
export type IntakeStatus = records.IntakeStatus
export type IntakeClientType = records.ClientType
export type ConflictStatus = records.ConflictStatus
export type AmlItemStatus = records.AmlItemStatus

export type IntakeMeta = records.IntakeMeta

export type IntakeClient = records.ClientBlock

export type IntakeParty = records.PartyBlock

export type IntakeMatterScope = records.MatterScope

export type IntakeProperty = records.PropertyBlock

export type IntakeFunding = records.FundingBlock

export type IntakeConflicts = records.ConflictsBlock

export type IntakeFees = records.FeesBlock

export type AmlItem = records.AmlItem

export type IntakeAml = records.AmlBlock

export type SignaturePlaceholder = records.SignaturePlaceholder

export type IntakeDetail = records.IntakeDetail

export type IntakeTemplate = records.IntakeTemplate

export type RiskFactor = records.RiskFactor

export type RiskScore = records.RiskScore

export type IntakeEvaluation = records.IntakeEvaluation

export type DuplicateCandidate = records.DuplicateMatch

export type ToolPropagation = records.ToolPropagation

export type IntakeFinalizeResult = records.IntakeFinalizeResult

export type IntakeDraftSummary = records.IntakeDraftSummary

export type IntakeRememberedClient = records.IntakeClientRecord

export type IntakePreview = records.IntakePreviewResult

export type IntakeExportResult = records.IntakeExportResult

export type IntakeVersion = records.IntakeVersion

/** Where a document, preview or version belongs: a finalised matter or a draft. */
export interface IntakeOwner {
  matterId?: string | null
  draftId?: string | null
}

const owner = (o: IntakeOwner) => ({ matterId: o.matterId ?? null, draftId: o.draftId ?? null })

const commands = {
  createDraft: command('intake_create_draft', ['profileId', 'templateId', 'mode']),
  getDraft: command('intake_get_draft', ['draftId']),
  saveDraft: command('intake_save_draft', ['detail']),
  listDrafts: command('intake_list_drafts', ['profileId']),
  deleteDraft: command('intake_delete_draft', ['draftId']),
  listTemplates: command('intake_list_templates'),
  searchClients: command('intake_search_clients', ['profileId', 'query']),
  applyClientSnapshot: command('intake_apply_client_snapshot', ['draftId', 'clientId']),
  evaluate: command('intake_evaluate', ['detail']),
  checkDuplicates: command('intake_check_duplicates', ['detail']),
  finalize: command('intake_finalize', ['detail', 'duplicateAcknowledged']),
  getDetail: command('intake_get_detail', ['matterId']),
  saveDetail: command('intake_save_detail', ['detail']),
  previewHtml: command('intake_get_preview_html', ['matterId', 'draftId']),
  exportDocument: command('intake_export_document', ['matterId', 'draftId', 'exportType']),
  exportZip: command('intake_export_zip', ['matterId', 'draftId']),
  listVersions: command('intake_list_versions', ['matterId', 'draftId']),
  saveVersion: command('intake_save_version', ['label', 'matterId', 'draftId']),
  restoreVersion: command('intake_restore_version', ['versionId']),
  loadSampleData: command('intake_load_sample_data', ['matterId']),
}

export function createDraft(profileId: string, templateId: string, mode: IntakeMode): Promise<IntakeDetail> {
  return commands.createDraft({ profileId, templateId, mode })
}
export function getDraft(draftId: string): Promise<IntakeDetail> {
  return commands.getDraft({ draftId })
}
export function saveDraft(detail: IntakeDetail): Promise<IntakeDetail> {
  return commands.saveDraft({ detail })
}
export function listDrafts(profileId: string): Promise<IntakeDraftSummary[]> {
  return commands.listDrafts({ profileId })
}
export function deleteDraft(draftId: string): Promise<void> {
  return commands.deleteDraft({ draftId })
}
export function listTemplates(): Promise<IntakeTemplate[]> {
  return commands.listTemplates(noArgs)
}
export function searchClients(profileId: string, query: string): Promise<IntakeRememberedClient[]> {
  return commands.searchClients({ profileId, query })
}
export function applyClientSnapshot(draftId: string, clientId: string): Promise<IntakeDetail> {
  return commands.applyClientSnapshot({ draftId, clientId })
}
export function evaluate(detail: IntakeDetail): Promise<IntakeEvaluation> {
  return commands.evaluate({ detail })
}
export function checkDuplicates(detail: IntakeDetail): Promise<DuplicateCandidate[]> {
  return commands.checkDuplicates({ detail })
}
export function finalize(detail: IntakeDetail, duplicateAcknowledged: boolean): Promise<IntakeFinalizeResult> {
  return commands.finalize({ detail, duplicateAcknowledged })
}
export function getDetail(matterId: string): Promise<IntakeDetail> {
  return commands.getDetail({ matterId })
}
export function saveDetail(detail: IntakeDetail): Promise<IntakeDetail> {
  return commands.saveDetail({ detail })
}
export function getPreviewHtml(o: IntakeOwner): Promise<IntakePreview> {
  return commands.previewHtml(owner(o))
}
export function exportDocument(o: IntakeOwner, exportType: string): Promise<IntakeExportResult> {
  return commands.exportDocument({ ...owner(o), exportType })
}
export function exportZip(o: IntakeOwner): Promise<IntakeExportResult> {
  return commands.exportZip(owner(o))
}
export function listVersions(o: IntakeOwner): Promise<IntakeVersion[]> {
  return commands.listVersions(owner(o))
}
export function saveVersion(label: string, o: IntakeOwner): Promise<IntakeVersion> {
  return commands.saveVersion({ label, ...owner(o) })
}
export function restoreVersion(versionId: string): Promise<IntakeDetail> {
  return commands.restoreVersion({ versionId })
}
export function loadSampleData(matterId: string): Promise<IntakeDetail> {
  return commands.loadSampleData({ matterId })
}
