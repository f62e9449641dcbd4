// The official form catalogue: list and read forms, load or download their
// files, upload the firm's own copy, map placeholders, and preview and export
// a form filled from a matter.
import { command } from './command'
import type { DetectedPlaceholder, PlaceholderMap } from './firmTemplates'

export type FetchTier = 'fetch' | 'bundle' | 'link' | 'upload' | string

export interface OfficialForm {
  id: string
  short_code: string
  display_name: string
  category: string
  fetch_tier: FetchTier
  source_url: string | null
  file_format: string
  file_path: string | null
  placeholder_map: PlaceholderMap
  detected_placeholders: DetectedPlaceholder[]
  version_label: string
  last_fetched: string | null
  is_stale: boolean
  created_at: string
  updated_at: string
}

export interface FormFillReport {
  tier: string
  applied: string[]
  planned?: string[]
  skipped_missing_data: string[]
  skipped_needle_not_found: string[]
  notes: string[]
}

export interface OfPreviewResult {
  merged_fields: Record<string, string>
  unresolved_placeholders: string[]
  preview_text?: string
  fill_report?: FormFillReport
}

export interface OfExportResult {
  path: string
  docx_path: string
  pdf_path: string
  fill_report?: FormFillReport
  pdf_engine?: 'libreoffice' | 'simple' | string
}

export interface OfRefreshResult {
  form: OfficialForm
  new_placeholders: string[]
  removed_placeholders: string[]
}

export interface ExportOfficialFormInput {
  formId: string
  matterId: string
  format: 'word' | 'pdf'
  profileId?: string | null
}

export interface UploadOfficialFormInput {
  formId: string
  fileName: string
  contentBase64: string
}

const commands = {
  list: command('of_list_forms', ['category']),
  get: command('of_get_form', ['id']),
  fetch: command('of_fetch_form', ['id']),
  refresh: command('of_refresh_form', ['id']),
  preview: command('of_generate_preview', ['input']),
  export: command('of_export_document', ['input']),
  upload: command('of_upload_form', ['input']),
  saveMap: command('of_save_placeholder_map', ['id', 'map']),
}

export const officialFormsApi = Object.freeze({
  listForms(category?: string | null): Promise<OfficialForm[]> {
    return commands.list({ category: category ?? null })
  },
  getForm(id: string): Promise<OfficialForm> {
    return commands.get({ id })
  },
  fetchForm(id: string): Promise<OfficialForm> {
    return commands.fetch({ id })
  },
  refreshForm(id: string): Promise<OfRefreshResult> {
    return commands.refresh({ id })
  },
  generatePreview(formId: string, matterId: string): Promise<OfPreviewResult> {
    return commands.preview({ input: { form_id: formId, matter_id: matterId } })
  },
  exportDocument(input: ExportOfficialFormInput): Promise<OfExportResult> {
    return commands.export({
      input: { form_id: input.formId, matter_id: input.matterId, format: input.format, profile_id: input.profileId ?? null },
    })
  },
  uploadForm(input: UploadOfficialFormInput): Promise<OfficialForm> {
    return commands.upload({
      input: { form_id: input.formId, file_name: input.fileName, content_base64: input.contentBase64 },
    })
  },
  savePlaceholderMap(id: string, map: PlaceholderMap): Promise<OfficialForm> {
    return commands.saveMap({ id, map })
  },
})
