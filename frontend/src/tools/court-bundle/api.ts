// The court bundle's commands (`bundle_*`): one wrapper per command, each
// declared with its argument keys in the back end's order, and the records
// they carry.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type BundleMode = records.BundleMode
export type BundleStatus = records.BundleStatus
export type ItemSourceType = records.ItemSourceType

export type RedactionRect = records.RedactionRect

export type BundleItem = records.BundleItem

export type BundleSection = records.BundleSection

export type BundleInstance = records.BundleInstance

export type BundleMeta = records.BundleMeta

export type ComplianceIssue = records.ComplianceIssue

export type ComplianceSeverity = records.ComplianceSeverity

export type ComplianceReport = records.ComplianceReport

export type IndexRow = records.IndexRow

export type BundleWorkspaceDetail = records.BundleWorkspaceDetail

export type TemplateSection = records.TemplateSection

export type BundleTemplate = records.BundleTemplate

export type BundleSuggestion = records.BundleSuggestion

export type BundleVersion = records.BundleVersion

export type BundleComment = records.BundleComment

export type BundlePreviewResult = records.BundlePreviewResult

export type BundleIndexResult = records.BundleIndexResult

export type PdfScanResult = records.PdfScanResult

export type BundleSettings = records.BundleSettings

export type BundleExportResult = records.ExportResult

export type BundleExportType = 'bundle_pdf' | 'index_pdf' | 'index_xlsx'

const commands = {
  getDetail: command('bundle_get_detail', ['matterId']),
  saveDetail: command('bundle_save_detail', ['detail']),
  applyTemplate: command('bundle_apply_template', ['matterId', 'templateId']),
  listTemplates: command('bundle_list_templates', []),
  importFiles: command('bundle_import_files', ['matterId', 'sectionKey', 'paths', 'archiveToDocumentRoom', 'profileId']),
  importMatterFiles: command('bundle_import_matter_files', ['matterId', 'sectionKey', 'matterFileIds']),
  suggestDocuments: command('bundle_suggest_documents', ['matterId']),
  listVersions: command('bundle_list_versions', ['matterId']),
  saveVersion: command('bundle_save_version', ['matterId', 'label']),
  restoreVersion: command('bundle_restore_version', ['versionId']),
  listComments: command('bundle_list_comments', ['matterId', 'bundleId']),
  addComment: command('bundle_add_comment', ['matterId', 'bundleId', 'itemId', 'body', 'profileId']),
  resolveComment: command('bundle_resolve_comment', ['commentId', 'resolved']),
  loadSampleData: command('bundle_load_sample_data', ['matterId']),
  evaluateCompliance: command('bundle_evaluate_compliance', ['matterId']),
  exportDocument: command('bundle_export_document', ['matterId', 'exportType']),
  exportZip: command('bundle_export_zip', ['matterId']),
  getPreviewHtml: command('bundle_get_preview_html', ['matterId']),
  computeIndex: command('bundle_compute_index', ['matterId', 'save']),
  scanPdf: command('bundle_scan_pdf', ['path']),
  createBundle: command('bundle_create_bundle', ['matterId', 'label', 'templateId']),
  setActive: command('bundle_set_active', ['matterId', 'bundleId']),
  getSettings: command('bundle_get_settings', []),
  saveSettings: command('bundle_save_settings', ['settings']),
  getDefaultExportsPath: command('bundle_get_default_exports_path', []),
}

export const courtBundleApi = {
  getDetail: (matterId: string) => commands.getDetail<BundleWorkspaceDetail>({ matterId }),
  saveDetail: (detail: BundleWorkspaceDetail) => commands.saveDetail<BundleWorkspaceDetail>({ detail }),
  applyTemplate: (matterId: string, templateId: string) => commands.applyTemplate<BundleWorkspaceDetail>({ matterId, templateId }),
  listTemplates: () => commands.listTemplates<BundleTemplate[]>(noArgs),
  importFiles: (r: { matterId: string; sectionKey: string; paths: string[]; archiveToDocumentRoom?: boolean | null; profileId?: string | null }) =>
    commands.importFiles<BundleWorkspaceDetail>({
      matterId: r.matterId, sectionKey: r.sectionKey, paths: r.paths, archiveToDocumentRoom: r.archiveToDocumentRoom ?? false, profileId: r.profileId ?? null,
    }),
  importMatterFiles: (r: { matterId: string; sectionKey: string; matterFileIds: string[] }) =>
    commands.importMatterFiles<BundleWorkspaceDetail>({ matterId: r.matterId, sectionKey: r.sectionKey, matterFileIds: r.matterFileIds }),
  suggestDocuments: (matterId: string) => commands.suggestDocuments<BundleSuggestion[]>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<BundleVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<BundleVersion>({ matterId, label }),
  restoreVersion: (versionId: string) => commands.restoreVersion<BundleWorkspaceDetail>({ versionId }),
  listComments: (matterId: string, bundleId: string) => commands.listComments<BundleComment[]>({ matterId, bundleId }),
  addComment: (r: { matterId: string; bundleId: string; itemId: string; body: string; profileId?: string | null }) =>
    commands.addComment<BundleComment>({ matterId: r.matterId, bundleId: r.bundleId, itemId: r.itemId, body: r.body, profileId: r.profileId ?? null }),
  resolveComment: (commentId: string, resolved: boolean) => commands.resolveComment<BundleComment>({ commentId, resolved }),
  loadSampleData: (matterId: string) => commands.loadSampleData<BundleWorkspaceDetail>({ matterId }),
  evaluateCompliance: (matterId: string) => commands.evaluateCompliance<ComplianceReport>({ matterId }),
  exportDocument: (matterId: string, exportType: BundleExportType) => commands.exportDocument<BundleExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<BundleExportResult>({ matterId }),
  getPreviewHtml: (matterId: string) => commands.getPreviewHtml<BundlePreviewResult>({ matterId }),
  // Offered for other callers; the screens always work on the active bundle
  // and the tool has no settings screen.
  /** With no `save` the key is left out, and the back end stores the index. */
  computeIndex: (matterId: string, save?: boolean) => commands.computeIndex<BundleIndexResult>({ matterId, save }),
  scanPdf: (path: string) => commands.scanPdf<PdfScanResult>({ path }),
  createBundle: (r: { matterId: string; label: string; templateId: string }) =>
    commands.createBundle<BundleWorkspaceDetail>({ matterId: r.matterId, label: r.label, templateId: r.templateId }),
  setActive: (matterId: string, bundleId: string) => commands.setActive<BundleWorkspaceDetail>({ matterId, bundleId }),
  getSettings: () => commands.getSettings<BundleSettings>(noArgs),
  saveSettings: (settings: BundleSettings) => commands.saveSettings<BundleSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
}
