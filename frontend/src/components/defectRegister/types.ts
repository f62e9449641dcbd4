// The records a defect register carries between its screens and the back end,
// as the back end describes them (api/generated/records.ts). The farm tool and
// the title defects tool keep the same register: the back end names each
// tool's records in the tool's own words (`FarmTrans`, `TitleDefect`), and
// where their JSON is the same the register's screens take either tool's
// record. Each tool adds only its own (the farm's entitlements, the title
// tool's push actions).
import type { CommandInput } from '../../api/recordInput'
import type * as records from '../../api/generated/records'

// The register's own records, as the back end describes them.
export type {
  DefectSource, DefectStatus, InvestigationItem, InvestigationStatus, Resolution, ResolutionType, ScenarioResult,
} from '../../api/generated/records'
export type RiskLevel = records.DefectRiskLevel
export type ItemStatus = records.InvestigationItemStatus
export type TemplateCategory = records.DefectRegisterTemplateCategory
export type PushResult = records.DefectRegisterPushResult
export type ContextFinding = records.ImportedFinding
export type ContextEntry = records.DefectRegisterMatterContextImport
export type WipSummary = records.DefectRegisterWipSummary
/** The counts of the back end's work summary that a record's screens read. */
export type WipSummaryCounts = Pick<WipSummary, 'open_defects' | 'critical_defects' | 'total_defects'>
export type LibraryEntry = records.CommonLibraryEntry
export type DocumentSuggestion = records.DocumentSuggestion

// The records each tool names in its own words: the register's screens take
// the record of either tool.
export type RegisterSettings = records.AftSettings | records.TdrSettings
export type RegisterDefect = records.FarmTrans | records.TitleDefect
export type RegisterMeta = records.AftMeta | records.TdrMeta
export type RegisterScenario = records.AftScenario | records.TdrScenario
export type ResolutionPack = records.FarmResolutionPack | records.TitleResolutionPack
export type DetectionResult = records.FarmDetectionResult | records.TitleDetectionResult
export type RegisterTemplate = records.AftTemplate | records.TdrTemplate
export type TemplateUploadResult = records.AftTemplateUploadResult | records.TitleTemplateUploadResult
export type TemplateVersion = records.TemplateVersion
// The two tools' generated documents have one shape, and the generator names
// one type for both.
export type GeneratedDocument = records.FarmGeneratedDocument
export type ArchiveEntry = records.FarmArchiveHit | records.TitleArchiveEntry
// The farm's and the title tool's filters have the shape of the declarations
// tool's, and the generator names one type for all three.
export type ArchiveFilter = CommandInput<records.DeclarationsArchiveFilter>
export type AvailableField = records.FieldCatalogEntry
export type AuditEntry = records.AftAuditEntry | records.TdrAuditEntry
export type PreviewResult = records.PreviewResult
export type ExportResult = records.ExportResult

/**
 * A document to generate. The farm's screen also sends the defect chosen
 * beside it; the back end's record has no such member and skips it.
 */
export type GenerateInput = records.GenerateDocumentInput & { defect_id?: string | null }

/** What the back end computes on every read of a matter's record. */
export type ComputedOnRead = 'wip' | 'recent_documents' | 'suggestions'

/** Both tools' records of a matter: their common members, each of either tool's type. */
type Common<A, B> = Pick<A | B, keyof A & keyof B>

/**
 * What every tool's per-matter record holds, less what the back end computes
 * on every read; a tool's own record adds its parts.
 */
export type RegisterDetail = Omit<Common<records.AftMatterDetail, records.TdrMatterDetail>, ComputedOnRead>
