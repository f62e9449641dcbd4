// The firm template library: DOCX templates of the firm, their placeholder
// maps, and their preview and export for a matter.
import { command } from './command'
import type * as records from './generated/records'
import type { CamelCased, CommandInput } from './recordInput'

export type AvailableField = records.FieldCatalogEntry

export type DetectedPlaceholder = records.DetectedPlaceholder

export type PlaceholderMapping = records.PlaceholderMapping

export type PlaceholderMap = Record<string, PlaceholderMapping>

export type FirmTemplate = records.FirmTemplate

export type FtPreviewResult = records.FirmPreviewResult

export type FtExportResult = records.FirmExportResult

export type FtUploadResult = records.FirmUploadResult

export interface UploadTemplateInput {
  fileName: string
  contentBase64: string
  displayName: string
  toolScope?: string | null
  ownerProfileId?: string | null
  approvedByProfileId?: string | null
  effectiveDate?: string | null
}

/** What a template's export takes: the back end's export input under the wrapper's names; a template prints as Word or PDF. */
export type ExportDocumentInput = Omit<CommandInput<CamelCased<records.FtExportDocumentInput>>, 'format'> & { format: 'word' | 'pdf' }

const commands = {
  listAvailableFields: command('ft_list_available_fields', ['matterId']),
  listTemplates: command('ft_list_templates', ['toolScope']),
  getTemplate: command('ft_get_template', ['id']),
  savePlaceholderMap: command('ft_save_placeholder_map', ['id', 'map']),
  uploadTemplate: command('ft_upload_template', ['fileName', 'contentBase64', 'displayName', 'toolScope', 'ownerProfileId', 'approvedByProfileId', 'effectiveDate']),
  setTemplateGovernance: command('ft_set_template_governance', ['input']),
  detectPlaceholders: command('ft_detect_placeholders', ['id']),
  generatePreview: command('ft_generate_preview', ['input']),
  exportDocument: command('ft_export_document', ['input']),
}

export const firmTemplatesApi = Object.freeze({
  listTemplates(toolScope?: string | null): Promise<FirmTemplate[]> {
    return commands.listTemplates({ toolScope: toolScope ?? null })
  },
  getTemplate(id: string): Promise<FirmTemplate> {
    return commands.getTemplate({ id })
  },
  listAvailableFields(matterId?: string | null): Promise<AvailableField[]> {
    return commands.listAvailableFields({ matterId: matterId ?? null })
  },
  savePlaceholderMap(id: string, map: PlaceholderMap): Promise<FirmTemplate> {
    return commands.savePlaceholderMap({ id, map })
  },
  uploadTemplate(input: UploadTemplateInput): Promise<FtUploadResult> {
    return commands.uploadTemplate({
      fileName: input.fileName,
      contentBase64: input.contentBase64,
      displayName: input.displayName,
      toolScope: input.toolScope ?? null,
      ownerProfileId: input.ownerProfileId ?? null,
      approvedByProfileId: input.approvedByProfileId ?? null,
      effectiveDate: input.effectiveDate ?? null,
    })
  },
  setTemplateGovernance(input: CommandInput<CamelCased<records.FtSetGovernanceInput>>): Promise<FirmTemplate> {
    return commands.setTemplateGovernance({
      input: { template_id: input.templateId, approved_by_profile_id: input.approvedByProfileId ?? null, effective_date: input.effectiveDate ?? null } satisfies records.FtSetGovernanceInput,
    })
  },
  detectPlaceholders(id: string): Promise<DetectedPlaceholder[]> {
    return commands.detectPlaceholders({ id })
  },
  generatePreview(templateId: string, matterId: string): Promise<FtPreviewResult> {
    return commands.generatePreview({ input: { template_id: templateId, matter_id: matterId } satisfies records.FtGeneratePreviewInput })
  },
  exportDocument(input: ExportDocumentInput): Promise<FtExportResult> {
    return commands.exportDocument({
      input: {
        template_id: input.templateId, matter_id: input.matterId, format: input.format, profile_id: input.profileId ?? null, allow_unresolved: input.allowUnresolved ?? null,
      } satisfies records.FtExportDocumentInput,
    })
  },
})
