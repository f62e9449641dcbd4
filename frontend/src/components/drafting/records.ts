// The records of a drafted document's tools (the will drafter and the
// separation tool), as the back end writes them, and the shape of their
// command wrappers (each tool's own api.ts declares its commands).
import { noArgs, type Command } from '../../api/command'
import type { PlaceholderMap } from '../tool/toolPage'
import type * as records from '../../api/generated/records'
import type { CommandInput, DeepCommandInput } from '../../api/recordInput'
import type { ArchiveFilter, ArchiveViewer, ExportResult, MergedPreview } from '../tool/documents/records'

export type { ArchiveFilter, ExportResult }
export type PreviewResult = MergedPreview

export type WdMode = 'simple' | 'mirror' | 'full_planning'
export type WizardStep = 'testator' | 'executors' | 'guardians' | 'specific_gifts' | 'residuary' | 'funeral' | 'additional' | 'review'
export type MaritalStatus = 'single' | 'married' | 'civil_partnership' | 'widowed' | 'divorced' | 'separated'
export type WarningSeverity = 'info' | 'warning' | 'error' | 'critical'
export type ExecutionStepStatus = 'pending' | 'complete' | 'na'
export type TaxGroup = records.TaxGroup

export type TestatorInfo = CommandInput<records.TestatorInfo>

export type ExecutorEntry = CommandInput<records.ExecutorEntry>

export type GuardianEntry = CommandInput<records.GuardianEntry>

export type SpecificGift = CommandInput<records.SpecificGift>

export type ResiduaryClause = CommandInput<records.ResiduaryClause>

export type FuneralWishes = CommandInput<records.FuneralWishes>

export type TrustConfig = CommandInput<records.TrustConfig>

export type AssetEntry = CommandInput<records.AssetEntry>

export type LifetimeGift = CommandInput<records.DraftingLifetimeGift>

export type CatEstimate = CommandInput<records.CatEstimate>

export type CatEstimateShare = records.CatEstimateShare

export type IntestacyShare = CommandInput<records.DraftingIntestacyShare>

export type WillWarning = CommandInput<records.WillWarning>

export type ExecutionChecklistItem = CommandInput<records.ExecutionChecklistItem>

export type WdMeta = CommandInput<records.DraftMeta>

export type WizardState = CommandInput<records.WizardState>

export type DraftVersionSummary = records.DraftVersionSummary

export type DraftVersion = records.DraftVersion

export type GeneratedDocument = records.FamilyLawGeneratedDocument

export type WdDocumentSuggestion = records.WdDocumentSuggestion

// The page's working copy of the drafted document: members the user has not
// given may be left out, as the back end reads them. The recent documents are
// the back end's own and never edited here, so they stay as it writes them.
export type WillDraftDetail = Omit<DeepCommandInput<records.WillDraftDetail>, 'recent_documents'> & {
  recent_documents: GeneratedDocument[]
}

export type GiftCalculation = records.GiftCalculation

export type PlanningSummary = records.PlanningSummary

export type ExecutionRecord = records.DraftingExecutionRecord

// Each tool names its settings record as its own; the two are one shape.
export type WdSettings = records.WdSettings | records.FlsSettings

export type WdTemplate = records.WdTemplate

export type WdField = records.FieldCatalogEntry

export type TemplateUploadResult = records.WdTemplateUploadResult

export type BatchResult = records.WillsBatchGenerateResult

export type ArchiveHit = records.WdArchiveEntry

export type AuditEntry = records.LibraryAuditEntry

export type GenerateInput = records.GenerateDocumentInput

export type CustomBlankInput = records.CustomBlankInput

/** A drafting tool's commands, as its api.ts declares them (same names and keys, its own prefix). */
export interface DraftingCommands {
  getSettings: Command<never>
  saveSettings: Command<'settings'>
  listTemplates: Command<'profileId'>
  toggleFavourite: Command<'profileId' | 'templateId'>
  updateTemplateBody: Command<'templateId' | 'body'>
  restoreTemplateDefault: Command<'templateId'>
  uploadDocxTemplate: Command<'fileName' | 'contentBase64' | 'title' | 'category'>
  replaceTemplateDocx: Command<'templateId' | 'fileName' | 'contentBase64'>
  savePlaceholderMap: Command<'templateId' | 'map'>
  listAvailableFields: Command<'matterId'>
  listPlaceholderCatalog: Command<never>
  previewDocument: Command<'matterId' | 'templateId' | 'draftHtml'>
  previewCustomBlank: Command<'matterId' | 'draftHtml'>
  generateDocument: Command<'input'>
  generateCustomBlank: Command<'input'>
  batchGenerate: Command<'input'>
  listGenerated: Command<'matterId'>
  searchArchive: Command<'filter' | 'viewerProfileId' | 'viewerIsMaster'>
  listAuditLog: Command<'matterId'>
  exportDocumentFile: Command<'letterId' | 'format' | 'outputPath'>
  exportBundle: Command<'matterId'>
  getDetail: Command<'matterId'>
  saveDetail: Command<'detail'>
  loadSampleData: Command<'matterId'>
  recomputeWarnings: Command<'detail'>
  computeIntestacy: Command<'detail'>
  computeSmallGiftExemption: Command<'giftsList'>
  computePlanningSummary: Command<'detail'>
  getWizardState: Command<'matterId'>
  saveWizardStep: Command<'matterId' | 'step' | 'wizardState'>
  advanceWizard: Command<'matterId' | 'detail'>
  saveDraftVersion: Command<'matterId' | 'label' | 'detail' | 'actorProfileId'>
  listDraftVersions: Command<'matterId'>
  restoreDraftVersion: Command<'versionId'>
  pushToInheritanceTax: Command<'matterId' | 'confirm'>
  getExecution: Command<'documentId'>
  saveExecution: Command<'record'>
}


/** The typed wrappers over a drafting tool's commands. */
export function draftingApi(commands: DraftingCommands) {
  return {
  getSettings: (): Promise<WdSettings> => commands.getSettings(noArgs),
  saveSettings: (settings: WdSettings): Promise<WdSettings> => commands.saveSettings({ settings }),
  listTemplates: (profileId: string | null): Promise<WdTemplate[]> => commands.listTemplates({ profileId }),
  toggleFavourite: (profileId: string, templateId: string): Promise<boolean> => commands.toggleFavourite({ profileId, templateId }),
  updateTemplateBody: (templateId: string, body: string): Promise<WdTemplate> => commands.updateTemplateBody({ templateId, body }),
  restoreTemplateDefault: (templateId: string): Promise<WdTemplate> => commands.restoreTemplateDefault({ templateId }),
  uploadDocxTemplate: (fileName: string, contentBase64: string, title: string, category: string): Promise<TemplateUploadResult> =>
    commands.uploadDocxTemplate({ fileName, contentBase64, title, category }),
  replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<TemplateUploadResult> =>
    commands.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
  savePlaceholderMap: (templateId: string, map: PlaceholderMap): Promise<WdTemplate> => commands.savePlaceholderMap({ templateId, map }),
  listAvailableFields: (matterId: string): Promise<WdField[]> => commands.listAvailableFields({ matterId }),
  listPlaceholderCatalog: (): Promise<WdField[]> => commands.listPlaceholderCatalog(noArgs),
  previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<PreviewResult> =>
    commands.previewDocument({ matterId, templateId, draftHtml }),
  previewCustomBlank: (matterId: string, draftHtml: string): Promise<PreviewResult> => commands.previewCustomBlank({ matterId, draftHtml }),
  generateDocument: (input: GenerateInput): Promise<GeneratedDocument> => commands.generateDocument({ input }),
  generateCustomBlank: (input: CustomBlankInput): Promise<GeneratedDocument> => commands.generateCustomBlank({ input }),
  batchGenerate: (input: { matter_id: string; template_ids: string[]; actor_profile_id: string | null }): Promise<BatchResult> =>
    commands.batchGenerate({ input }),
  listGenerated: (matterId: string): Promise<GeneratedDocument[]> => commands.listGenerated({ matterId }),
  /** The page names the signed-in viewer; the back end still answers by its own session. */
  searchArchive: (filter: ArchiveFilter, viewer: ArchiveViewer): Promise<ArchiveHit[]> =>
    commands.searchArchive({ filter, viewerProfileId: viewer.profileId, viewerIsMaster: viewer.isMaster }),
  listAuditLog: (matterId: string): Promise<AuditEntry[]> => commands.listAuditLog({ matterId }),
  exportDocumentFile: (letterId: string, format: 'docx' | 'pdf', outputPath: string | null): Promise<ExportResult> =>
    commands.exportDocumentFile({ letterId, format, outputPath }),
  exportBundle: (matterId: string): Promise<ExportResult> => commands.exportBundle({ matterId }),
  getDetail: (matterId: string): Promise<WillDraftDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: WillDraftDetail): Promise<WillDraftDetail> => commands.saveDetail({ detail }),
  loadSampleData: (matterId: string): Promise<WillDraftDetail> => commands.loadSampleData({ matterId }),
  recomputeWarnings: (detail: WillDraftDetail): Promise<WillWarning[]> => commands.recomputeWarnings({ detail }),
  computeIntestacy: (detail: WillDraftDetail): Promise<IntestacyShare[]> => commands.computeIntestacy({ detail }),
  computeSmallGiftExemption: (giftsList: LifetimeGift[]): Promise<GiftCalculation> => commands.computeSmallGiftExemption({ giftsList }),
  computePlanningSummary: (detail: WillDraftDetail): Promise<PlanningSummary> => commands.computePlanningSummary({ detail }),
  getWizardState: (matterId: string): Promise<WizardState> => commands.getWizardState({ matterId }),
  saveWizardStep: (matterId: string, step: WizardStep, wizardState: WizardState): Promise<WizardState> =>
    commands.saveWizardStep({ matterId, step, wizardState }),
  advanceWizard: (matterId: string, detail: WillDraftDetail): Promise<WizardState> => commands.advanceWizard({ matterId, detail }),
  saveDraftVersion: (matterId: string, label: string, detail: WillDraftDetail, actorProfileId: string | null): Promise<DraftVersion> =>
    commands.saveDraftVersion({ matterId, label, detail, actorProfileId }),
  listDraftVersions: (matterId: string): Promise<DraftVersion[]> => commands.listDraftVersions({ matterId }),
  restoreDraftVersion: (versionId: string): Promise<WillDraftDetail> => commands.restoreDraftVersion({ versionId }),
  pushToInheritanceTax: (matterId: string, confirm: boolean): Promise<{ success: boolean; message: string }> =>
    commands.pushToInheritanceTax({ matterId, confirm }),
  getExecution: (documentId: string): Promise<ExecutionRecord | null> => commands.getExecution({ documentId }),
  saveExecution: (record: ExecutionRecord): Promise<ExecutionRecord> => commands.saveExecution({ record }),
}
}

export type DraftingApi = ReturnType<typeof draftingApi>
