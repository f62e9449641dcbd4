// The court bundle's commands (`bundle_*`): one wrapper per command, each
// declared with its argument keys in the back end's order, and the records
// they carry.
import { command, noArgs } from '../../api/command'

export type BundleMode = 'quick' | 'full'
export type BundleStatus = 'draft' | 'ready' | 'exported' | 'archived'
export type ItemSourceType = 'upload' | 'matter_file' | 'generated'

export interface RedactionRect {
  page_index: number
  x: number
  y: number
  w: number
  h: number
  reason: string | null
}

export interface BundleItem {
  id: string
  title: string
  source_type: ItemSourceType
  file_path: string | null
  matter_file_id: string | null
  exhibit_label: string | null
  section_label: string | null
  page_start: number | null
  page_count: number | null
  redactions: RedactionRect[]
  include_in_index: boolean
  searchable: boolean
  notes: string | null
}

export interface BundleSection {
  key: string
  label: string
  required: boolean
  sort_order: number
  items: BundleItem[]
}

export interface BundleInstance {
  id: string
  label: string
  template_id: string
  status: BundleStatus
  version_label: string
  sections: BundleSection[]
  total_pages: number | null
  estimated_sheets: number | null
}

export interface BundleMeta {
  mode: BundleMode
  catalog_version: string
  simple_view: boolean
  court_view: boolean
  hearing_date: string | null
  filing_deadline: string | null
  court_name: string | null
  list_type: string | null
  finalize_acknowledged: boolean
}

export interface ComplianceIssue {
  code: string
  severity: 'error' | 'warning' | 'info'
  message: string
  item_id: string | null
  section_key: string | null
}

export type ComplianceSeverity = ComplianceIssue['severity']

export interface ComplianceReport {
  can_export: boolean
  issues: ComplianceIssue[]
  checked_at: string | null
}

export interface IndexRow {
  tab: string
  section: string
  title: string
  exhibit: string | null
  page_start: number
  page_end: number
  date: string | null
  notes: string | null
}

export interface BundleWorkspaceDetail {
  schema_version: number
  matter_id: string
  active_bundle_id: string
  bundles: BundleInstance[]
  meta: BundleMeta
  compliance: ComplianceReport | null
  index_rows: IndexRow[]
  created_at: string
  updated_at: string
}

export interface TemplateSection {
  key: string
  label: string
  required: boolean
}

export interface BundleTemplate {
  id: string
  label: string
  court_level: string
  mode_default: BundleMode
  sections: TemplateSection[]
  sort_order: number
}

export interface BundleSuggestion {
  matter_file_id: string
  file_name: string
  category: string
  section_key: string
  match_reason: string
  score: number
}

export interface BundleVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

export interface BundleComment {
  id: string
  bundle_id: string
  item_id: string
  profile_id: string | null
  body: string
  resolved: boolean
  created_at: string
  updated_at: string
}

export interface BundlePreviewResult {
  html: string
  compliance: ComplianceReport
  index_rows: IndexRow[]
}

export interface BundleExportResult {
  path: string
  files: string[]
}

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
}
