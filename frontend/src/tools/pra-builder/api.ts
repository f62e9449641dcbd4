// The land registry builder's commands (`pra_*`), one wrapper each, with the
// records they exchange: the matter's whole registration record, the firm's
// cover-letter templates and the answers of the exports.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type PraMatterStatus = records.PraMatterStatus
export type SyncStatus = records.SyncStatus
export type Tenure = records.Tenure
export type FormType = records.FormType
export type Lr17Category = records.Lr17Category
export type TemplateType = records.TemplateType

export type PraMatter = records.PraMatter

export type Property = records.Property

export type Folio = records.PraFolio

export type PropertyWithFolios = records.PropertyWithFolios

export type Application = records.Application

export type ApplicationParty = records.ApplicationParty

export type ApplicationWithParties = records.ApplicationWithParties

export type ChecklistItem = records.PraChecklistItem

export type GeneratedDocument = records.PraGeneratedDocument

export type MatterDetail = records.MatterDetail

export type CustomTemplate = records.CustomTemplate

export type CreateCustomTemplateInput = records.CreateCustomTemplateInput

export type UpdateCustomTemplateInput = records.UpdateCustomTemplateInput

export type ExportFileResult = records.ExportFileResult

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
  /** Answers the file written: the destination, or a numbered name beside it when that was taken. */
  exportOne: (templateId: string, destinationPath: string): Promise<string> =>
    commands.exportTemplate({ templateId, destinationPath }),
  /** `content` carries the file's bytes when it was chosen in a plain browser (no path). */
  importOne: (sourcePath: string, content: { file_name: string; content_base64: string } | null = null): Promise<CustomTemplate> =>
    commands.importTemplate({ sourcePath, content }),
  /** Answers the file written, as exportOne does. */
  exportAll: (destinationPath: string): Promise<string> => commands.exportAllTemplates({ destinationPath }),
}

export function getDefaultExportsPath(): Promise<string> {
  return commands.getDefaultExportsPath(noArgs)
}
