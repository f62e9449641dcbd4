// The searches and due diligence tool's commands (`sdd_*`) and record types.
// One wrapper per command; optional arguments go out as null so the back end
// reads "not given".
import { command, noArgs } from '../../api/command'
import type { UploadedFileContent } from '../../api/documents'
import type * as records from '../../api/generated/records'
import type { CommandInput } from '../../api/recordInput'

export type SddMode = records.SddMode
export type SddMatterStatus = records.SddMatterStatus
export type SearchStatus = records.SearchStatus
export type OrderedBy = records.OrderedBy
export type RiskLevel = records.SddRiskLevel
export type FindingStatus = records.FindingStatus
export type SddActionSeverity = records.SddWarningSeverity

export type SddDeadlines = records.SddDeadlines

export type SddMeta = records.SddMeta

export type SddPropertyInfo = records.SddPropertyInfo

export type SddParties = records.SddParties

export type SearchItem = records.SddSearchItem

export type Finding = records.Finding
/** A finding as a screen makes one: what it has no word for yet (notes, the library issue) it leaves out. */
export type FindingInput = CommandInput<records.Finding>

export type SddDetail = records.SddDetail

export type SddProgress = records.SddProgress

export type SddActionItem = records.SddActionItem

export type SddRiskItem = records.SddRiskItem

export type SddEvaluation = records.SddEvaluation

export type SddPreview = records.SddPreview

export type SddSettings = records.SddSettings

export type SddCommonIssue = records.SddCommonIssue

export type SddVersion = records.SddVersion

export type SddAttachment = records.SddAttachment

export type ImportedSearch = records.ImportedSearch

export type MatterContextImport = records.SddMatterContextImport

export type SddExportResult = records.ExportResult

export interface AttachFileInput {
  sourcePath: string
  /** The file's bytes when it was chosen in a plain browser (then always filed in the document room). */
  content?: UploadedFileContent | null
  searchKey?: string | null
  findingId?: string | null
  notes?: string | null
  archiveToDocumentRoom?: boolean
}

const commands = {
  getDetail: command('sdd_get_detail', ['matterId']),
  saveDetail: command('sdd_save_detail', ['detail']),
  evaluate: command('sdd_evaluate', ['matterId']),
  getPreviewHtml: command('sdd_get_preview_html', ['matterId']),
  getSettings: command('sdd_get_settings'),
  saveSettings: command('sdd_save_settings', ['settings']),
  getDefaultExportsPath: command('sdd_get_default_exports_path'),
  listCommonIssues: command('sdd_list_common_issues'),
  saveVersion: command('sdd_save_version', ['matterId', 'label']),
  listVersions: command('sdd_list_versions', ['matterId']),
  restoreVersion: command('sdd_restore_version', ['versionId']),
  loadSampleData: command('sdd_load_sample_data', ['matterId']),
  getMatterContext: command('sdd_get_matter_context', ['matterId']),
  applyContext: command('sdd_apply_context', ['matterId', 'import']),
  formatRequisitionClipboard: command('sdd_format_requisition_clipboard', ['matterId', 'findingId']),
  attachFile: command('sdd_attach_file', ['matterId', 'sourcePath', 'searchKey', 'findingId', 'notes', 'archiveToDocumentRoom', 'content']),
  listAttachments: command('sdd_list_attachments', ['matterId']),
  deleteAttachment: command('sdd_delete_attachment', ['id']),
  exportDocument: command('sdd_export_document', ['matterId', 'exportType']),
  exportZip: command('sdd_export_zip', ['matterId', 'includeAttachments']),
}

export function getDetail(matterId: string): Promise<SddDetail> {
  return commands.getDetail({ matterId })
}
export function saveDetail(detail: SddDetail): Promise<SddDetail> {
  return commands.saveDetail({ detail })
}
export function evaluate(matterId: string): Promise<SddEvaluation> {
  return commands.evaluate({ matterId })
}
export function getMatterContext(matterId: string): Promise<MatterContextImport[]> {
  return commands.getMatterContext({ matterId })
}
export function applyContext(matterId: string, importRecord: MatterContextImport): Promise<SddDetail> {
  return commands.applyContext({ matterId, import: importRecord })
}
export function listAttachments(matterId: string): Promise<SddAttachment[]> {
  return commands.listAttachments({ matterId })
}
/** `archiveToDocumentRoom` defaults to true: the file is also filed among the matter's documents. */
export function attachFile(matterId: string, input: AttachFileInput): Promise<SddAttachment> {
  return commands.attachFile({
    matterId,
    sourcePath: input.sourcePath,
    searchKey: input.searchKey ?? null,
    findingId: input.findingId ?? null,
    notes: input.notes ?? null,
    archiveToDocumentRoom: input.archiveToDocumentRoom ?? true,
    content: input.content ?? null,
  })
}
export function deleteAttachment(id: string): Promise<null> {
  return commands.deleteAttachment({ id })
}
export function listCommonIssues(): Promise<SddCommonIssue[]> {
  return commands.listCommonIssues(noArgs)
}
export function formatRequisitionClipboard(matterId: string, findingId: string): Promise<string> {
  return commands.formatRequisitionClipboard({ matterId, findingId })
}
export function getPreviewHtml(matterId: string): Promise<SddPreview> {
  return commands.getPreviewHtml({ matterId })
}
export function exportDocument(matterId: string, exportType: string): Promise<SddExportResult> {
  return commands.exportDocument({ matterId, exportType })
}
export function exportZip(matterId: string, includeAttachments: boolean): Promise<SddExportResult> {
  return commands.exportZip({ matterId, includeAttachments })
}
export function listVersions(matterId: string): Promise<SddVersion[]> {
  return commands.listVersions({ matterId })
}
export function saveVersion(matterId: string, label: string): Promise<SddVersion> {
  return commands.saveVersion({ matterId, label })
}
export function restoreVersion(versionId: string): Promise<SddDetail> {
  return commands.restoreVersion({ versionId })
}
export function getSettings(): Promise<SddSettings> {
  return commands.getSettings(noArgs)
}
export function saveSettings(settings: SddSettings): Promise<SddSettings> {
  return commands.saveSettings({ settings })
}
export function getDefaultExportsPath(): Promise<string> {
  return commands.getDefaultExportsPath(noArgs)
}
export function loadSampleData(matterId: string): Promise<SddDetail> {
  return commands.loadSampleData({ matterId })
}
