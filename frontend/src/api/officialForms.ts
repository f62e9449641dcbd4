// The official form catalogue: list and read forms, load or download their
// files, upload the firm's own copy, map placeholders, and preview and export
// a form filled from a matter.
import { command } from './command'
import type { PlaceholderMap } from './firmTemplates'
import type * as records from './generated/records'
import type { CamelCased, CommandInput } from './recordInput'

export type FetchTier = records.OfficialForm['fetch_tier']

export type OfficialForm = records.OfficialForm

export type FormFillReport = records.FormFillReport

export type OfPreviewResult = records.OfPreviewResult

export type OfExportResult = records.OfExportResult

export type OfRefreshResult = records.OfRefreshResult

/** What a form's export takes: the back end's export input under the wrapper's names; a form prints as Word or PDF. */
export type ExportOfficialFormInput = Omit<CommandInput<CamelCased<records.OfExportDocumentInput>>, 'format'> & { format: 'word' | 'pdf' }

export type UploadOfficialFormInput = CamelCased<records.OfUploadFormInput>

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
    return commands.preview({ input: { form_id: formId, matter_id: matterId } satisfies records.OfGeneratePreviewInput })
  },
  exportDocument(input: ExportOfficialFormInput): Promise<OfExportResult> {
    return commands.export({
      input: { form_id: input.formId, matter_id: input.matterId, format: input.format, profile_id: input.profileId ?? null } satisfies records.OfExportDocumentInput,
    })
  },
  uploadForm(input: UploadOfficialFormInput): Promise<OfficialForm> {
    return commands.upload({
      input: { form_id: input.formId, file_name: input.fileName, content_base64: input.contentBase64 } satisfies records.OfUploadFormInput,
    })
  },
  savePlaceholderMap(id: string, map: PlaceholderMap): Promise<OfficialForm> {
    return commands.saveMap({ id, map })
  },
})
