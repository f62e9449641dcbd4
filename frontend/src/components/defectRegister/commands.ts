// The records a defect register's commands carry, for the wrappers in
// api/defectRegister.ts, and the api a register's screens are given.
import type { DefectRegisterApi } from '../../api/defectRegister'
import type { PlaceholderMap } from '../tool/toolPage'
import type {
  AuditEntry, AvailableField, ContextEntry, DetectionResult, ExportResult, GenerateInput, GeneratedDocument, PreviewResult, RegisterDefect, RegisterDetail,
  RegisterScenario, RegisterSettings, RegisterTemplate, ResolutionPack, ScenarioResult, TemplateUploadResult, TemplateVersion,
} from './types'

export interface RegisterRecords<D extends RegisterDetail> {
  detail: D
  settings: RegisterSettings
  detection: DetectionResult
  defect: RegisterDefect
  pack: ResolutionPack
  scenario: RegisterScenario
  scenarioResult: ScenarioResult
  context: ContextEntry
  template: RegisterTemplate
  templateVersion: TemplateVersion
  upload: TemplateUploadResult
  placeholderMap: PlaceholderMap
  field: AvailableField
  preview: PreviewResult
  generateInput: GenerateInput
  generated: GeneratedDocument
  exported: ExportResult
  auditEntry: AuditEntry
}

export type RegisterApi<D extends RegisterDetail = RegisterDetail> = DefectRegisterApi<RegisterRecords<D>>
