// The inheritance tax tool's commands (`it_*`), one wrapper each, with the
// records they exchange. Amounts are euros as plain numbers; percentages 0–100.
import { command, noArgs } from '../../api/command'
import type * as records from '../../api/generated/records'

export type EstateMode = records.EstateMode
export type EstateType = records.EstateType
export type RelationshipGroup = records.RelationshipGroup
export type WarningSeverity = records.InheritanceWarningSeverity
export type AssetType = records.AssetType
export type ReliefCode = records.InheritanceReliefCode

export type ReliefAnswers = records.InheritanceReliefAnswers

export type Beneficiary = records.Beneficiary

export type EstateAsset = records.EstateAsset

export type DisponerFarming = records.DisponerFarming

/** A gift's `group` is the recipient's towards this gift's donor; none: as towards the deceased. */
export type LifetimeGift = records.InheritanceLifetimeGift

export type ProbateChecklistItem = records.ProbateChecklistItem

export type ReliefAdjustment = records.InheritanceReliefAdjustment

export type BeneficiaryCatResult = records.BeneficiaryCatResult

export type CatGroupPart = records.CatGroupPart

export type CalculationWarning = records.InheritanceCalculationWarning

export type CatCalculationResult = records.CatCalculationResult

export type IntestacyShare = records.InheritanceIntestacyShare

export type Scenario = records.InheritanceScenario

export type EstateMeta = records.EstateMeta

export type DeceasedInfo = records.DeceasedInfo

export type InheritanceTaxDetail = records.InheritanceTaxDetail

export type EstateEvaluation = records.EstateEvaluation

export type InheritanceTaxSettings = records.InheritanceTaxSettings

export type InheritanceTaxVersion = records.InheritanceTaxVersion

export type GiftRegisterEntry = records.GiftRegisterEntry

export type ItMatterContext = records.ItMatterContext

export type CatReturnMappingRow = records.CatReturnMappingRow

export type CatReturnMapping = records.CatReturnMapping

export type ExportResult = records.ExportResult

export type ItPreview = records.ItPreview

const commands = {
  getDetail: command('it_get_detail', ['matterId']),
  saveDetail: command('it_save_detail', ['detail']),
  calculate: command('it_calculate', ['matterId']),
  compareScenarios: command('it_compare_scenarios', ['matterId']),
  evaluate: command('it_evaluate', ['matterId']),
  getMatterContext: command('it_get_matter_context', ['matterId']),
  listGifts: command('it_list_gifts', ['profileId']),
  addGift: command('it_add_gift', ['entry']),
  deleteGift: command('it_delete_gift', ['giftId']),
  importGiftsFromMatter: command('it_import_gifts_from_matter', ['profileId', 'sourceMatterId']),
  getChecklist: command('it_get_checklist', ['matterId']),
  suggestIntestacy: command('it_suggest_intestacy', ['matterId']),
  getSettings: command('it_get_settings'),
  saveSettings: command('it_save_settings', ['settings']),
  getDefaultExportsPath: command('it_get_default_exports_path'),
  getPreviewHtml: command('it_get_preview_html', ['matterId']),
  exportDocument: command('it_export_document', ['matterId', 'exportType']),
  exportZip: command('it_export_zip', ['matterId']),
  listVersions: command('it_list_versions', ['matterId']),
  saveVersion: command('it_save_version', ['matterId', 'label']),
  restoreVersion: command('it_restore_version', ['versionId']),
  loadSampleData: command('it_load_sample_data', ['matterId']),
  getCatReturnMapping: command('it_get_cat_return_mapping', ['matterId']),
  exportCatReturnMapping: command('it_export_cat_return_mapping', ['matterId']),
}

export const itApi = {
  getDetail: (matterId: string) => commands.getDetail<InheritanceTaxDetail>({ matterId }),
  saveDetail: (detail: InheritanceTaxDetail) => commands.saveDetail<InheritanceTaxDetail>({ detail }),
  calculate: (matterId: string) => commands.calculate<CatCalculationResult>({ matterId }),
  compareScenarios: (matterId: string) => commands.compareScenarios<CatCalculationResult[]>({ matterId }),
  evaluate: (matterId: string) => commands.evaluate<EstateEvaluation>({ matterId }),
  getMatterContext: (matterId: string) => commands.getMatterContext<ItMatterContext[]>({ matterId }),
  listGifts: (profileId: string) => commands.listGifts<GiftRegisterEntry[]>({ profileId }),
  addGift: (entry: GiftRegisterEntry) => commands.addGift<GiftRegisterEntry>({ entry }),
  deleteGift: (giftId: string) => commands.deleteGift<null>({ giftId }),
  importGiftsFromMatter: (profileId: string, sourceMatterId: string) =>
    commands.importGiftsFromMatter<GiftRegisterEntry[]>({ profileId, sourceMatterId }),
  getChecklist: (matterId: string) => commands.getChecklist<ProbateChecklistItem[]>({ matterId }),
  suggestIntestacy: (matterId: string) => commands.suggestIntestacy<IntestacyShare[]>({ matterId }),
  getSettings: () => commands.getSettings<InheritanceTaxSettings>(noArgs),
  saveSettings: (settings: InheritanceTaxSettings) => commands.saveSettings<InheritanceTaxSettings>({ settings }),
  getDefaultExportsPath: () => commands.getDefaultExportsPath<string>(noArgs),
  getPreviewHtml: (matterId: string) => commands.getPreviewHtml<ItPreview>({ matterId }),
  exportDocument: (matterId: string, exportType: string) => commands.exportDocument<ExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<ExportResult>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<InheritanceTaxVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<InheritanceTaxVersion>({ matterId, label }),
  restoreVersion: (versionId: string) => commands.restoreVersion<InheritanceTaxDetail>({ versionId }),
  loadSampleData: (matterId: string) => commands.loadSampleData<InheritanceTaxDetail>({ matterId }),
  getCatReturnMapping: (matterId: string) => commands.getCatReturnMapping<CatReturnMapping>({ matterId }),
  exportCatReturnMapping: (matterId: string) => commands.exportCatReturnMapping<ExportResult>({ matterId }),
}
