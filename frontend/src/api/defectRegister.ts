// The commands every defect register answers (the farm tool's and the title
// defects tool's), under its tool's prefix (`aft_get_detail`,
// `tdr_get_detail`): one wrapper per command, declared with its argument keys
// in the back end's order. A tool builds the set once, in its own api.ts, with
// the register's records (components/defectRegister/types.ts) as `R`, and
// adds the commands only it has.
import { command, noArgs } from './command'

/** The records a defect register's commands take and answer. */
export interface DefectRegisterRecords {
  detail: unknown
  settings: unknown
  detection: unknown
  defect: unknown
  pack: unknown
  scenario: unknown
  scenarioResult: unknown
  context: unknown
  template: unknown
  templateVersion: unknown
  upload: unknown
  placeholderMap: unknown
  field: unknown
  preview: unknown
  generateInput: unknown
  generated: unknown
  exported: unknown
  auditEntry: unknown
}

export function defectRegisterCommands<R extends DefectRegisterRecords>(prefix: string) {
  const c = {
    getSettings: command(`${prefix}_get_settings`),
    saveSettings: command(`${prefix}_save_settings`, ['settings']),
    getDefaultExportsPath: command(`${prefix}_get_default_exports_path`),
    getDetail: command(`${prefix}_get_detail`, ['matterId']),
    saveDetail: command(`${prefix}_save_detail`, ['detail']),
    runDetection: command(`${prefix}_run_detection`, ['matterId']),
    saveDefect: command(`${prefix}_save_defect`, ['defect']),
    listDefects: command(`${prefix}_list_defects`, ['matterId']),
    deleteDefect: command(`${prefix}_delete_defect`, ['id']),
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
    listTemplateVersions: command(`${prefix}_list_template_versions`, ['templateId']),
    savePlaceholderMap: command(`${prefix}_save_placeholder_map`, ['templateId', 'map']),
    listAvailableFields: command(`${prefix}_list_available_fields`),
    previewDocument: command(`${prefix}_preview_document`, ['matterId', 'templateId', 'draftHtml']),
    generateDocument: command(`${prefix}_generate_document`, ['input']),
    listGenerated: command(`${prefix}_list_generated`, ['matterId']),
    listAuditLog: command(`${prefix}_list_audit_log`, ['matterId']),
    exportDocument: command(`${prefix}_export_document`, ['matterId', 'exportType']),
    exportBundle: command(`${prefix}_export_bundle`, ['matterId']),
    loadSampleData: command(`${prefix}_load_sample_data`, ['matterId']),
  }
  return {
    getSettings: (): Promise<R['settings']> => c.getSettings(noArgs),
    saveSettings: (settings: R['settings']): Promise<R['settings']> => c.saveSettings({ settings }),
    /** The application's export folder, whatever the tool's own setting holds. */
    getDefaultExportsPath: (): Promise<string> => c.getDefaultExportsPath(noArgs),
    getDetail: (matterId: string): Promise<R['detail']> => c.getDetail({ matterId }),
    // A method, so that a tool's kit is also a kit of the common record.
    saveDetail(detail: R['detail']): Promise<R['detail']> { return c.saveDetail({ detail }) },
    runDetection: (matterId: string): Promise<R['detection']> => c.runDetection({ matterId }),
    saveDefect: (defect: R['defect']): Promise<R['defect']> => c.saveDefect({ defect }),
    /** Reads only: a matter the tool has not seen yet answers an empty list. */
    listDefects: (matterId: string): Promise<R['defect'][]> => c.listDefects({ matterId }),
    /** An id that names no defect changes nothing and is no error. */
    deleteDefect: (id: string): Promise<void> => c.deleteDefect({ id }),
    getResolutionPack: (defectId: string): Promise<R['pack']> => c.getResolutionPack({ defectId }),
    saveScenario: (scenario: R['scenario']): Promise<R['scenario']> => c.saveScenario({ scenario }),
    runScenario: (scenarioId: string): Promise<R['scenarioResult']> => c.runScenario({ scenarioId }),
    listScenarios: (matterId: string): Promise<R['scenario'][]> => c.listScenarios({ matterId }),
    getMatterContext: (matterId: string): Promise<R['context'][]> => c.getMatterContext({ matterId }),
    applyContext: (matterId: string, entry: R['context']): Promise<R['detail']> => c.applyContext({ matterId, import: entry }),
    listTemplates: (profileId: string | null): Promise<R['template'][]> => c.listTemplates({ profileId }),
    replaceTemplateDocx: (templateId: string, fileName: string, contentBase64: string): Promise<R['upload']> =>
      c.replaceTemplateDocx({ templateId, fileName, contentBase64 }),
    updateTemplateBody: (templateId: string, body: string): Promise<R['template']> => c.updateTemplateBody({ templateId, body }),
    restoreTemplateDefault: (templateId: string): Promise<R['template']> => c.restoreTemplateDefault({ templateId }),
    /** The template's snapshots, newest first. */
    listTemplateVersions: (templateId: string): Promise<R['templateVersion'][]> => c.listTemplateVersions({ templateId }),
    savePlaceholderMap: (templateId: string, map: R['placeholderMap']): Promise<R['template']> => c.savePlaceholderMap({ templateId, map }),
    listAvailableFields: (): Promise<R['field'][]> => c.listAvailableFields(noArgs),
    previewDocument: (matterId: string, templateId: string, draftHtml: string | null): Promise<R['preview']> =>
      c.previewDocument({ matterId, templateId, draftHtml }),
    generateDocument: (input: R['generateInput']): Promise<R['generated']> => c.generateDocument({ input }),
    /** The matter's newest documents, at most 20. */
    listGenerated: (matterId: string): Promise<R['generated'][]> => c.listGenerated({ matterId }),
    /** Newest first, at most 500: the matter's, or with no matter every matter's. */
    listAuditLog: (matterId: string | null = null): Promise<R['auditEntry'][]> => c.listAuditLog({ matterId }),
    exportDocument: (matterId: string, exportType: string): Promise<R['exported']> => c.exportDocument({ matterId, exportType }),
    exportBundle: (matterId: string): Promise<R['exported']> => c.exportBundle({ matterId }),
    loadSampleData: (matterId: string): Promise<R['detail']> => c.loadSampleData({ matterId }),
  }
}

export type DefectRegisterApi<R extends DefectRegisterRecords> = ReturnType<typeof defectRegisterCommands<R>>
