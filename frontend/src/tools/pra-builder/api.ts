// The land registry builder's commands (`pra_*`), one wrapper each, with the
// records they exchange: the matter's whole registration record, the firm's
// cover-letter templates and the answers of the exports.
import { command, noArgs } from '../../api/command'

export type PraMatterStatus = 'draft' | 'ready' | 'lodged' | 'archived'
export type SyncStatus = 'local' | 'pending' | 'synced' | 'conflict'
export type Tenure = 'freehold' | 'leasehold'
export type FormType = 'lr_form_1' | 'lr_form_3' | 'lr_form_17' | 'lr_form_19' | 'rod_form_1' | 'rod_form_2' | 'rod_form_3' | 'rod_form_6'
export type Lr17Category =
  | 'transfer' | 'charge' | 'discharge' | 'transmission' | 'lease'
  | 'sub_charge' | 'note_of_charge' | 'change_of_name' | 'easement' | 'other_entry'
export type TemplateType = 'cover_letter' | 'fee_note'

interface SyncMeta {
  sync_status: SyncStatus
  remote_id: string | null
  deleted_at: string | null
}

export interface PraMatter extends SyncMeta {
  id: string
  title: string
  reference: string | null
  status: PraMatterStatus
  client_name: string | null
  client_reference: string | null
  description: string | null
  notes: string | null
  lodged_date: string | null
  created_at: string
  updated_at: string
}

export interface Property extends SyncMeta {
  id: string
  matter_id: string
  address: string
  county: string
  eircode: string | null
  tenure: Tenure
  description: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface Folio extends SyncMeta {
  id: string
  property_id: string
  folio_number: string
  county: string
  description: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface PropertyWithFolios {
  property: Property
  folios: Folio[]
}

export interface Application extends SyncMeta {
  id: string
  matter_id: string
  form_type: FormType
  lr17_category: Lr17Category | null
  title: string
  description: string | null
  consideration: string | null
  registration_fee: string | null
  notes: string | null
  form_data: unknown
  sort_order: number
  created_at: string
  updated_at: string
}

export interface ApplicationParty extends SyncMeta {
  id: string
  application_id: string
  party_type: string
  name: string
  address_line1: string | null
  address_line2: string | null
  city: string | null
  county: string | null
  eircode: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface ApplicationWithParties {
  application: Application
  parties: ApplicationParty[]
}

export interface ChecklistItem extends SyncMeta {
  id: string
  matter_id: string | null
  item_key: string
  label: string
  description: string | null
  category: string | null
  required: boolean
  completed: boolean
  notes: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface GeneratedDocument extends SyncMeta {
  id: string
  matter_id: string
  application_id: string | null
  document_type: string
  file_name: string
  file_path: string
  created_at: string
}

export interface MatterDetail {
  matter: PraMatter
  properties: PropertyWithFolios[]
  applications: ApplicationWithParties[]
  checklist_items: ChecklistItem[]
  generated_documents: GeneratedDocument[]
}

export interface CustomTemplate {
  id: string
  name: string
  template_type: TemplateType
  content: string
  is_default: boolean
  created_at: string
  updated_at: string
}

export interface CreateCustomTemplateInput {
  name: string
  template_type: TemplateType
  content: string
  is_default?: boolean | null
}

export interface UpdateCustomTemplateInput {
  id: string
  name: string
  content: string
  is_default?: boolean | null
}

export interface ExportFileResult {
  file_path: string
  file_name: string
}

const commands = {
  getDetail: command('pra_get_detail', ['matterId']),
  saveDetail: command('pra_save_detail', ['detail']),
  loadSampleData: command('pra_load_sample_data', ['matterId']),
  exportPdf: command('pra_export_pdf', ['matterId', 'coverLetterTemplateId']),
  exportDocx: command('pra_export_docx', ['matterId']),
  exportZip: command('pra_export_zip', ['matterId', 'coverLetterTemplateId']),
  getExportFolder: command('pra_get_export_folder', ['matterId']),
  getDefaultExportsPath: command('pra_get_default_exports_path'),
  listTemplates: command('pra_list_custom_templates', ['templateType']),
  createTemplate: command('pra_create_custom_template', ['input']),
  updateTemplate: command('pra_update_custom_template', ['input']),
  deleteTemplate: command('pra_delete_custom_template', ['templateId']),
  setDefaultTemplate: command('pra_set_default_custom_template', ['templateId']),
  exportTemplate: command('pra_export_custom_template', ['templateId', 'destinationPath']),
  importTemplate: command('pra_import_custom_template', ['sourcePath', 'content']),
  exportAllTemplates: command('pra_export_all_custom_templates', ['destinationPath']),
}

export const praApi = {
  getDetail: (matterId: string): Promise<MatterDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: MatterDetail): Promise<MatterDetail> => commands.saveDetail({ detail }),
  loadSampleData: (matterId: string): Promise<MatterDetail> => commands.loadSampleData({ matterId }),
  exportPdf: (matterId: string, coverLetterTemplateId: string | null): Promise<ExportFileResult> =>
    commands.exportPdf({ matterId, coverLetterTemplateId }),
  exportDocx: (matterId: string): Promise<ExportFileResult> => commands.exportDocx({ matterId }),
  exportZip: (matterId: string, coverLetterTemplateId: string | null): Promise<ExportFileResult> =>
    commands.exportZip({ matterId, coverLetterTemplateId }),
  getExportFolder: (matterId: string): Promise<string> => commands.getExportFolder({ matterId }),
}

export const praTemplatesApi = {
  list: (templateType: TemplateType | null): Promise<CustomTemplate[]> => commands.listTemplates({ templateType }),
  create: (input: CreateCustomTemplateInput): Promise<CustomTemplate> => commands.createTemplate({ input }),
  update: (input: UpdateCustomTemplateInput): Promise<CustomTemplate> => commands.updateTemplate({ input }),
  remove: (templateId: string): Promise<null> => commands.deleteTemplate({ templateId }),
  setDefault: (templateId: string): Promise<CustomTemplate> => commands.setDefaultTemplate({ templateId }),
  exportOne: (templateId: string, destinationPath: string): Promise<null> =>
    commands.exportTemplate({ templateId, destinationPath }),
  /** `content` carries the file's bytes when it was chosen in a plain browser (no path). */
  importOne: (sourcePath: string, content: { file_name: string; content_base64: string } | null = null): Promise<CustomTemplate> =>
    commands.importTemplate({ sourcePath, content }),
  exportAll: (destinationPath: string): Promise<null> => commands.exportAllTemplates({ destinationPath }),
}

export function getDefaultExportsPath(): Promise<string> {
  return commands.getDefaultExportsPath(noArgs)
}
