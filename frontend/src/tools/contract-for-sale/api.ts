// The contract for sale tool's commands (`cfs_*`) and the records they carry.
// The contract records use camelCase keys throughout; an optional value the
// user has not given goes out as null (or is left out), an emptied text box
// as empty text.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'
import type { DeepCommandInput } from '../../api/recordInput'

// The workspace keeps the contract as the save reads it: a new party, a lease
// not yet filled in or a deposit with no amount leave those members out. What
// the back end answers is the whole record, which is one of these.
export type Party = DeepCommandInput<records.CfsParty>
export type FirmDetails = DeepCommandInput<records.FirmDetails>
export type SolicitorDetails = DeepCommandInput<records.CfsSolicitorDetails>
export type Folio = records.CfsFolio
export type LeaseholdDetails = DeepCommandInput<records.LeaseholdDetails>
export type PlanningDetails = DeepCommandInput<records.PlanningDetails>
export type BerDetails = DeepCommandInput<records.BerDetails>
export type PropertyDetails = DeepCommandInput<records.PropertyDetails>
export type DepositDetails = DeepCommandInput<records.DepositDetails>
export type TransactionDetails = DeepCommandInput<records.TransactionDetails>
export type SearchItem = DeepCommandInput<records.CfsSearchItem>
export type Apportionment = DeepCommandInput<records.Apportionment>
export type OptionalSections = DeepCommandInput<records.OptionalSections>
export type MatterPayload = DeepCommandInput<records.MatterPayload>

export type SelectedCondition = DeepCommandInput<records.SelectedCondition>
export type SpecialConditionsData = DeepCommandInput<records.SpecialConditionsData>

export type SearchStatus = records.SearchStatus

export type StampDutyHelper = records.StampDutyHelper

export type CfsMatterSummary = records.CfsMatterSummary

/** The contract as the workspace shows and edits it. */
export type CfsMatterResponse = Omit<records.CfsMatterResponse, 'data'> & { data: MatterPayload }

export type CfsSpecialCondition = records.CfsSpecialCondition

export type CfsExportRecord = records.CfsExportRecord

export type ValidationIssue = records.ContractValidationIssue

export type CfsPreview = records.CfsPreview

export type CfsDiffRow = records.CfsDiffRow

export type CfsDocumentComparison = records.CfsDocumentComparison

export type PlaceholderHelpEntry = records.PlaceholderHelpEntry

export type ExportRequest = records.ExportRequest

const commands = {
  getMatter: command('cfs_get_matter', ['matterId']),
  saveMatter: command('cfs_save_matter', ['matterId', 'data', 'referenceNumber', 'status']),
  loadSampleData: command('cfs_load_sample_data', ['matterId']),
  listSpecialConditions: command('cfs_list_special_conditions'),
  upsertSpecialCondition: command('cfs_upsert_special_condition', ['id', 'title', 'bodyText', 'category']),
  deleteSpecialCondition: command('cfs_delete_special_condition', ['id']),
  validate: command('cfs_validate_matter_data', ['data']),
  computeCompletion: command('cfs_compute_completion', ['data']),
  getPreview: command('cfs_get_contract_preview', ['matterId']),
  compare: command('cfs_compare_documents', ['matterId']),
  listExports: command('cfs_list_exports', ['matterId']),
  exportDocument: command('cfs_export_document', ['request']),
  placeholderHelp: command('cfs_get_placeholder_help'),
  templatePath: command('cfs_get_contract_template_path'),
  saveTemplate: command('cfs_save_contract_template', ['fileName', 'bytes']),
  clearTemplate: command('cfs_clear_contract_template'),
  exportSampleTemplate: command('cfs_export_sample_contract_template', ['outputPath']),
  calculateStampDuty: command('cfs_calculate_stamp_duty', ['price', 'propertyType', 'isFirstTimeBuyer']),
}

export function getMatter(matterId: string): Promise<CfsMatterResponse> {
  return commands.getMatter({ matterId })
}

export function saveMatter(matterId: string, data: MatterPayload, referenceNumber: string | null, status: string | null): Promise<CfsMatterResponse> {
  return commands.saveMatter({ matterId, data, referenceNumber, status })
}

export function loadSampleData(matterId: string): Promise<CfsMatterResponse> {
  return commands.loadSampleData({ matterId })
}

export function listSpecialConditions(): Promise<CfsSpecialCondition[]> {
  return commands.listSpecialConditions(noArgs)
}

export function upsertSpecialCondition(input: { id: string | null; title: string; bodyText: string; category: string | null }): Promise<CfsSpecialCondition> {
  return commands.upsertSpecialCondition(input)
}

export function deleteSpecialCondition(id: string): Promise<null> {
  return commands.deleteSpecialCondition({ id })
}

export function validateMatterData(data: MatterPayload): Promise<ValidationIssue[]> {
  return commands.validate({ data })
}

export function computeCompletion(data: MatterPayload): Promise<number> {
  return commands.computeCompletion({ data })
}

export function getContractPreview(matterId: string): Promise<CfsPreview> {
  return commands.getPreview({ matterId })
}

export function compareDocuments(matterId: string): Promise<CfsDocumentComparison> {
  return commands.compare({ matterId })
}

export function listExports(matterId: string): Promise<CfsExportRecord[]> {
  return commands.listExports({ matterId })
}

/** Answers the full path of the written file. */
export function exportDocument(request: ExportRequest): Promise<string> {
  return commands.exportDocument({ request })
}

export function getPlaceholderHelp(): Promise<PlaceholderHelpEntry[]> {
  return commands.placeholderHelp(noArgs)
}

export function getContractTemplatePath(): Promise<string | null> {
  return commands.templatePath(noArgs)
}

/** Stores the firm's Word contract template; answers where it is kept. */
export function saveContractTemplate(fileName: string, bytes: Uint8Array): Promise<string> {
  return commands.saveTemplate({ fileName, bytes: Array.from(bytes) })
}

export function clearContractTemplate(): Promise<null> {
  return commands.clearTemplate(noArgs)
}

/** Writes the sample template; answers the path written. */
export function exportSampleContractTemplate(outputPath: string): Promise<string> {
  return commands.exportSampleTemplate({ outputPath })
}

/** The indicative stamp duty on a price (nothing is stored). */
export function calculateStampDuty(price: number, propertyType: string, isFirstTimeBuyer: boolean): Promise<number> {
  return commands.calculateStampDuty({ price, propertyType, isFirstTimeBuyer })
}
