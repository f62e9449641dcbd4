// The inheritance tax tool's commands (`it_*`), one wrapper each, with the
// records they exchange. Amounts are euros as plain numbers; percentages 0–100.
import { command, noArgs } from '../../api/command'

export type EstateMode = 'quick' | 'full'
export type EstateType = 'testate' | 'intestate' | 'lifetime_gifts_only'
export type RelationshipGroup = 'group_a' | 'group_b' | 'group_c'
export type WarningSeverity = 'info' | 'warning' | 'error'
export type AssetType = 'property' | 'cash' | 'shares' | 'business' | 'agricultural' | 'foreign' | 'other'
export type ReliefCode = 'agricultural' | 'business' | 'dwelling_house' | 'small_gift' | 'surviving_spouse' | 'other'

export interface ReliefAnswers {
  active_farmer?: boolean | null
  land_pct_of_estate?: number | null
  trading_company?: boolean | null
  ownership_pct?: number | null
  beneficiary_lived_in_dwelling?: boolean | null
  dwelling_main_residence?: boolean | null
  spouse_inheritance?: boolean | null
  notes?: string | null
  leases_to_active_farmer?: boolean | null
  agricultural_assets_pct?: number | null
  no_other_residential_property?: boolean | null
  dependent_relative?: boolean | null
  worked_in_business_five_years?: boolean | null
}

export interface Beneficiary {
  id: string
  full_name: string
  relationship: string
  group: RelationshipGroup
  residue_pct?: number | null
  specific_legacy?: number | null
  is_minor: boolean
  pps_number?: string | null
  reliefs: ReliefCode[]
  relief_answers: ReliefAnswers
}

export interface EstateAsset {
  id: string
  asset_type: AssetType
  description: string
  value: number
  beneficiary_id?: string | null
  folio_number?: string | null
  jurisdiction?: string | null
  valuer?: string | null
  valuation_date?: string | null
}

export interface LifetimeGift {
  id: string
  donor_name: string
  beneficiary_id?: string | null
  beneficiary_name: string
  gift_date: string
  value: number
  small_gift_exemption_applied: boolean
  notes?: string | null
  /** The recipient's group towards this gift's donor; none: as towards the deceased. */
  group?: RelationshipGroup | null
}

export interface ProbateChecklistItem {
  key: string
  label: string
  section: string
  required: boolean
  completed: boolean
  notes?: string | null
  due_date?: string | null
}

export interface ReliefAdjustment {
  relief_id: string
  description: string
  amount_reduced: number
}

export interface BeneficiaryCatResult {
  beneficiary_id: string
  beneficiary_name: string
  group: RelationshipGroup
  gross_benefit: number
  prior_gifts: number
  reliefs: ReliefAdjustment[]
  taxable_benefit: number
  threshold: number
  threshold_used: number
  cat_due: number
  effective_rate_pct: number
  group_parts: CatGroupPart[]
}

export interface CatGroupPart {
  group: RelationshipGroup
  taxable_benefit: number
  prior_gifts: number
  threshold: number
  threshold_used: number
  cat_due: number
}

export interface CalculationWarning {
  severity: WarningSeverity | string
  code: string
  message: string
  plain_language: string
}

export interface CatCalculationResult {
  gross_estate: number
  total_cat: number
  beneficiary_results: BeneficiaryCatResult[]
  warnings: CalculationWarning[]
  can_export: boolean
  rules_version: string
}

export interface IntestacyShare {
  beneficiary_label: string
  share_pct: number
  notes?: string | null
}

export interface Scenario {
  id: string
  name: string
  is_primary: boolean
  notes?: string | null
  result?: CatCalculationResult | null
}

export interface EstateMeta {
  mode: EstateMode
  estate_type: EstateType
  executor_view: boolean
  wizard_completed: boolean
  professional_review_acknowledged: boolean
  foreign_assets_notes?: string | null
  notes?: string | null
  catalog_version: string
}

export interface DeceasedInfo {
  full_name: string
  date_of_death?: string | null
  date_of_birth?: string | null
  pps_number?: string | null
  domicile?: string | null
}

export interface InheritanceTaxDetail {
  schema_version: number
  matter_id: string
  meta: EstateMeta
  deceased: DeceasedInfo
  surviving_spouse?: string | null
  beneficiaries: Beneficiary[]
  assets: EstateAsset[]
  lifetime_gifts: LifetimeGift[]
  checklist: ProbateChecklistItem[]
  intestacy_suggestion: IntestacyShare[]
  scenarios: Scenario[]
  calculation?: CatCalculationResult | null
  created_at: string
  updated_at: string
}

export interface EstateEvaluation {
  can_export: boolean
  warnings: CalculationWarning[]
  checklist_complete_pct: number | null
}

export interface InheritanceTaxSettings {
  default_mode: EstateMode
  disclaimer_text: string
  executor_disclaimer_text: string
  export_folder_path?: string | null
  payment_reference_template: string
  updated_at: string
}

export interface InheritanceTaxVersion {
  id: string
  matter_id: string
  label: string
  snapshot_json: string
  created_at: string
}

export interface GiftRegisterEntry {
  id: string
  profile_id: string
  donor_name: string
  donor_id_hint?: string | null
  beneficiary_name: string
  beneficiary_id_hint?: string | null
  gift_date: string
  value: number
  small_gift_exemption_applied: boolean
  source_matter_id?: string | null
  notes?: string | null
  created_at: string
  updated_at: string
}

export interface ItMatterContext {
  source_tool: string
  deceased_name: string | null
  client_name: string | null
  reference: string | null
  property_address: string | null
  property_value: number | null
  folio_number: string | null
  beneficiaries: string[]
}

export interface CatReturnMappingRow {
  it38_field: string
  label: string
  mapped_value: string
  source_path: string
  notes: string | null
}

export interface CatReturnMapping {
  form_code: string
  tax_year: string
  mappings: CatReturnMappingRow[]
  disclaimer: string
}

export interface ExportResult {
  path: string
  files: string[]
}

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
  getPreviewHtml: (matterId: string) => commands.getPreviewHtml<{ html: string; calculation: CatCalculationResult }>({ matterId }),
  exportDocument: (matterId: string, exportType: string) => commands.exportDocument<ExportResult>({ matterId, exportType }),
  exportZip: (matterId: string) => commands.exportZip<ExportResult>({ matterId }),
  listVersions: (matterId: string) => commands.listVersions<InheritanceTaxVersion[]>({ matterId }),
  saveVersion: (matterId: string, label: string) => commands.saveVersion<InheritanceTaxVersion>({ matterId, label }),
  restoreVersion: (versionId: string) => commands.restoreVersion<InheritanceTaxDetail>({ versionId }),
  loadSampleData: (matterId: string) => commands.loadSampleData<InheritanceTaxDetail>({ matterId }),
  getCatReturnMapping: (matterId: string) => commands.getCatReturnMapping<CatReturnMapping>({ matterId }),
  exportCatReturnMapping: (matterId: string) => commands.exportCatReturnMapping<ExportResult>({ matterId }),
}
