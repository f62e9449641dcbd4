// The farm tool's commands (`aft_*`) that its screens call: one wrapper per
// command, declared with its argument keys in the back end's order, and the
// records they carry (as the back end writes them).
import { command, noArgs } from '../../api/command'

export type RiskLevel = 'low' | 'medium' | 'high' | 'critical'
export type DefectStatus = 'open' | 'investigating' | 'proposed_resolution' | 'resolved' | 'waived' | 'escalated'
export type DefectSource = 'manual' | 'auto_detect' | 'sdd_finding' | 'rot_checklist' | 'context_import'
export type ItemStatus = 'pending' | 'in_progress' | 'clear' | 'issue_found' | 'not_applicable'
export type InvestigationStatus = 'not_started' | 'in_progress' | 'awaiting_documents' | 'under_review' | 'resolved' | 'escalated'

export interface AftSettings {
  default_mode: 'quick' | 'full'
  auto_attach_to_new_matters: boolean
  auto_detect_enabled: boolean
  restrict_archive_by_profile: boolean
  default_exports_path: string | null
  disclaimer_text: string
  permissions_json: string
  updated_at: string
}

export interface LpisParcel { parcel_id: string; hectares: number; land_use: string | null }
export interface BpsEntitlement { payment_id: string; scheme_year: string; hectares_claimed: number }

export interface EntitlementsInfo {
  total_hectares_declared: number
  total_hectares_folio: number | null
  lpis_parcels: LpisParcel[]
  bps_entitlements: BpsEntitlement[]
  single_farm_payment_ref: string | null
  nitrates_zone: string | null
  forestry_present: boolean
  forestry_licence_ref: string | null
  notes: string | null
}

export interface EntitlementIssue { code: string; message: string; severity: 'error' | 'warning' | 'info'; field: string | null }
export interface EntitlementValidation {
  valid: boolean
  issues: EntitlementIssue[]
  lpis_total_ha: number
  bps_total_ha: number
  hectare_variance: number
}

export interface InvestigationItem {
  id: string
  matter_id: string
  item_key: string
  section: string
  title: string
  status: ItemStatus
  risk_level: RiskLevel
  notes: string | null
  linked_defect_ids: string[]
  sort_order: number
  created_at: string
  updated_at: string
}

export interface FarmDefect {
  id: string
  matter_id: string
  defect_key: string
  title: string
  description: string
  risk_level: RiskLevel
  status: DefectStatus
  source: DefectSource
  investigation_item_key: string | null
  sdd_finding_id: string | null
  rot_item_key: string | null
  links: Record<string, string>
  notes: string | null
  sort_order: number
  created_at: string
  updated_at: string
}

export interface AftMeta {
  mode: 'quick' | 'full'
  investigation_status: InvestigationStatus
  notes: string | null
  last_generated_at: string | null
  catalog_version: string
}

export interface WipSummary {
  total_investigation_items: number
  items_clear: number
  items_with_issues: number
  total_defects: number
  open_defects: number
  critical_defects: number
  resolutions_draft: number
  resolutions_pushed: number
}

export interface AftDetail {
  schema_version: number
  matter_id: string
  meta: AftMeta
  entitlements: EntitlementsInfo
  investigation_items: InvestigationItem[]
  defects: FarmDefect[]
  wip: WipSummary
  recent_documents: unknown[]
  suggestions: unknown[]
  created_at: string
  updated_at: string
}

export interface ImportedFinding { finding_id: string | null; search_key: string; title: string; description: string; risk: string; status: string }
export interface ContextEntry {
  source_tool: string
  client_name: string | null
  reference: string | null
  property_address: string | null
  property_type: string | null
  tenure: string | null
  county: string | null
  folios: string[]
  buyers: string[]
  sellers: string[]
  completion_date: string | null
  findings: ImportedFinding[]
  checklist_items: { item_key: string; title: string; status: string; section: string }[]
}

export interface DetectionResult { new_defects: FarmDefect[]; updated_items: InvestigationItem[]; warnings: string[] }

const commands = {
  getSettings: command('aft_get_settings'),
  getDetail: command('aft_get_detail', ['matterId']),
  saveDetail: command('aft_save_detail', ['detail']),
  saveDefect: command('aft_save_defect', ['defect']),
  runDetection: command('aft_run_detection', ['matterId']),
  getMatterContext: command('aft_get_matter_context', ['matterId']),
  applyContext: command('aft_apply_context', ['matterId', 'import']),
  getEntitlements: command('aft_get_entitlements', ['matterId']),
  saveEntitlements: command('aft_save_entitlements', ['matterId', 'entitlements']),
  validateEntitlements: command('aft_validate_entitlements', ['matterId']),
}

export const aftApi = {
  getSettings: (): Promise<AftSettings> => commands.getSettings(noArgs),
  getDetail: (matterId: string): Promise<AftDetail> => commands.getDetail({ matterId }),
  saveDetail: (detail: AftDetail): Promise<AftDetail> => commands.saveDetail({ detail }),
  saveDefect: (defect: FarmDefect): Promise<FarmDefect> => commands.saveDefect({ defect }),
  runDetection: (matterId: string): Promise<DetectionResult> => commands.runDetection({ matterId }),
  getMatterContext: (matterId: string): Promise<ContextEntry[]> => commands.getMatterContext({ matterId }),
  applyContext: (matterId: string, entry: ContextEntry): Promise<AftDetail> => commands.applyContext({ matterId, import: entry }),
  getEntitlements: (matterId: string): Promise<EntitlementsInfo> => commands.getEntitlements({ matterId }),
  saveEntitlements: (matterId: string, entitlements: EntitlementsInfo): Promise<EntitlementsInfo> =>
    commands.saveEntitlements({ matterId, entitlements }),
  validateEntitlements: (matterId: string): Promise<EntitlementValidation> => commands.validateEntitlements({ matterId }),
}
