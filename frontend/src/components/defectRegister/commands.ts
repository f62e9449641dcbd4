// The commands every defect register answers, under its tool's prefix
// (`aft_get_detail`, `tdr_get_detail`): one wrapper per command, declared with
// its argument keys in the back end's order. A tool builds the set once, in
// its own api.ts, and adds the commands only it has.
import { command, noArgs } from '../../api/command'
import type { PlaceholderMap } from '../tool/toolPage'
import type {
  AvailableField, ContextEntry, DetectionResult, ExportResult, GenerateInput, GeneratedDocument, PreviewResult, RegisterDefect, RegisterDetail,
  RegisterScenario, RegisterSettings, RegisterTemplate, ResolutionPack, ScenarioResult, TemplateUploadResult,
} from './types'

export function defectRegisterCommands<D extends RegisterDetail>(prefix: string) {
  const c = {
    getSettings: command(`${prefix}_get_settings`),
    saveSettings: command(`${prefix}_save_settings`, ['settings']),
    getDetail: command(`${prefix}_get_detail`, ['matterId']),
    saveDetail: command(`${prefix}_save_detail`, ['detail']),
    runDetection: command(`${prefix}_run_detection`, ['matterId']),
    saveDefect: command(`${prefix}_save_defect`, ['defect']),
    listDefects: command(`${prefix}_list_defects`, ['matterId']),
    getResolutionPack: command(`${prefix}_get_resolution_pack`, ['defectId']),
    saveScenario: command(`${prefix}_save_scenario`, ['scenario']),
    runScenario: command(`${prefix}_run_scenario`, ['scenarioId']),
    listScenarios: command(`${prefix}_list_scenarios`, ['matterId']),
    getMatterContext: command(`${prefix}_get_matter_context`, ['matterId']),
    applyContext: command(`${prefix}_apply_context`, ['matterId', 'import']),
    listTemplates: command(`${prefix}_list_templates`, ['profileId']),
    replaceTemplateDocx: command(`${prefix}_replace_template_docx`, ['templateId', 'fileName', 'contentBase64']),
    updateTemplateBody: command(`${prefix}_update_template_body`, ['templateId', 'body']),
    restoreTemplateDefault: command(`${prefix}_restore_template_default`, ['templateId']),
    savePlaceholderMap: command(`${prefix}_save_placeholder_map`, ['templateId', 'map']),
    listAvailableFields: command(`${prefix}_list_available_fields`),
    previewDocument: command(`${prefix}_preview_document`, ['matterId', 'templateId', 'draftHtml']),
    generateDocument: command(`${prefix}_generate_document`, ['input']),
    exportDocument: command(`${prefix}_export_document`, ['matterId', 'exportType']),
    exportBundle: command(`${prefix}_export_bundle`, ['matterId']),
    loadSampleData: command(`${prefix}_load_sample_data`, ['matterId']),
  }
  return {
    getSettings: (): Promise<RegisterSettings> => c.getSettings(noArgs),
    saveSettings: (settings: RegisterSettings): Promise<RegisterSettings> => c.saveSettings({ settings }),
    getDetail: (matterId: string): Promise<D> => c.getDetail({ matterId }),
    // A method, so that a tool's kit is also a kit of the common record.
    saveDetail(detail: D): Promise<D> { return c.saveDetail({ detail }) },
    runDetection: (matterId: string): Promise<DetectionResult> => c.runDetection({ matterId }),
    saveDefect: (defect: RegisterDefect): Promise<RegisterDefect> => c.saveDefect({ defect }),
    /** Reads only: a matter the tool has not seen yet answers an empty list. */
    listDefects: (matterId: string): Promise<RegisterDefect[]> => c.listDefects({ matterId }),
    getResolutionPack: (defectId: string): Promise<ResolutionPack> => c.getResolutionPack({ defectId }),
    saveScenario: (scenario: RegisterScenario): Promise<RegisterScenario> => c.saveScenario({ scenario }),
    runScenario: (scenarioId: string): Promise<ScenarioResult> => c.runScenario({ scenarioId }),
    listScenarios: (matterId: string): Promise<RegisterScenario[]> => c.listScenarios({ matterId }),
    getMatterContext: (matterId: string): Promise<ContextEntry[]> => c.getMatterContext({ matterId }),
    applyContext: (matterId: string, entry: ContextEntry): Promise<D> => c.applyContext({ matterId, import: entry }),
    listTemplates: (profileId: string | null): Promise<RegisterTemplate[]> => c.listTemplates({ profileId }),
    replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<TemplateUploadResult> =>
      c.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
    updateTemplateBody: (templateId: string, body: string): Promise<RegisterTemplate> => c.updateTemplateBody({ templateId, body }),
    restoreTemplateDefault: (templateId: string): Promise<RegisterTemplate> => c.restoreTemplateDefault({ templateId }),
    savePlaceholderMap: (templateId: string, map: PlaceholderMap): Promise<RegisterTemplate> => c.savePlaceholderMap({ templateId, map }),
    listAvailableFields: (): Promise<AvailableField[]> => c.listAvailableFields(noArgs),
    previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<PreviewResult> =>
      c.previewDocument({ matterId, templateId, draftHtml }),
    generateDocument: (input: GenerateInput): Promise<GeneratedDocument> => c.generateDocument({ input }),
    exportDocument: (matterId: string, exportType: string): Promise<ExportResult> => c.exportDocument({ matterId, exportType }),
    exportBundle: (matterId: string): Promise<ExportResult> => c.exportBundle({ matterId }),
    loadSampleData: (matterId: string): Promise<D> => c.loadSampleData({ matterId }),
  }
}

export type RegisterApi<D extends RegisterDetail = RegisterDetail> = ReturnType<typeof defectRegisterCommands<D>>
