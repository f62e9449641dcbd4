// Matters, clients, the matter hub and its links, tools and files.
import { command } from './command'
import type { UploadedFileContent } from './uploads'
import type * as records from './generated/records'
import type { CommandInput } from './recordInput'

export type MatterStatus = records.MatterStatus
export type MatterStage = records.MatterStage
/** One of the back end's matter type ids (see `lib/tools.ts`, `backendMatterTypeList`). */
export type MatterType = string

export interface KeyDates {
  instruction_date?: string | null
  contract_signed?: string | null
  receipt_of_title?: string | null
  requisitions_due?: string | null
  requisitions_replied?: string | null
  completion?: string | null
  registration_lodged?: string | null
  stamp_duty_due?: string | null
}
export type KeyDateKey = keyof KeyDates

export interface CaseProfile {
  case_subject?: string | null
  case_summary?: string | null
  opposing_party?: string | null
  other_party_contact?: string | null
  property_address?: string | null
  folios?: string[]
  purchase_price?: number | null
  vendor_name?: string | null
  vendor_solicitor?: string | null
  vendor_solicitor_email?: string | null
  purchaser_name?: string | null
  estate_agent?: string | null
  lender?: string | null
  transaction_role?: string | null
  client_email?: string | null
  client_phone?: string | null
  client_address?: string | null
  client_type?: string | null
  fee_estimate_eur?: number | null
  aml_risk_level?: string | null
  conflict_check_status?: string | null
  intake_risk_score?: string | null
  fee_earner_profile_id?: string | null
  vulnerable_client?: boolean
  [key: string]: unknown
}

export interface Matter {
  id: string
  title: string
  reference: string | null
  client_name: string | null
  client_id: string | null
  primary_tool_id: string
  profile_id: string | null
  profile_display_name: string | null
  matter_type: MatterType
  stage: MatterStage | string
  case_profile: CaseProfile
  key_dates: KeyDates
  internal_notes: string
  attached_tool_ids: string[]
  status: MatterStatus | string
  created_at: string
  updated_at: string
  deleted_at: string | null
  sync_version: number
}

export interface MatterListQuery {
  status?: MatterStatus
  stage?: MatterStage
  search?: string
  profile_id?: string
  include_all_profiles?: boolean
  [key: string]: unknown
}

// The back end refuses a null owner (`profile_id` is text); two tools still send
// null when no one is signed in, so the wrapper keeps taking it for now.
export type CreateMatterInput = Omit<CommandInput<records.CreateMatterInput>, 'profile_id' | 'matter_type'> & {
  profile_id: string | null
  matter_type?: MatterType | null
}

export type UpdateMatterInput = Omit<CommandInput<records.UpdateMatterInput>, 'case_profile' | 'key_dates' | 'status' | 'stage' | 'matter_type'> & {
  case_profile?: CaseProfile
  key_dates?: KeyDates
  status?: MatterStatus | string
  stage?: MatterStage | string
  matter_type?: MatterType
}

export type Client = records.Client

export type CreateClientInput = CommandInput<records.CreateClientInput>

/** A key left out keeps the stored value; an empty text clears it. */
export type UpdateClientInput = CommandInput<records.UpdateClientInput>

export interface AttachedTool {
  id: string
  tool_id: string
  [key: string]: unknown
}

export interface ActivityEntry {
  id: string
  summary: string
  created_at: string
}

export type MatterLink = records.MatterLink

export interface MatterHub {
  matter_id: string
  profile_id: string | null
  profile_display_name: string | null
  matter_type: MatterType
  stage: MatterStage | string
  case_profile: CaseProfile
  key_dates: KeyDates
  internal_notes: string
  attached_tools: AttachedTool[]
  recent_activity: ActivityEntry[]
  document_count: number
  linked_matters?: MatterLink[]
}

export type MatterFile = records.MatterFile

export type CreateMatterLinkInput = CommandInput<records.CreateMatterLinkInput>

export type HandoffImportResult = records.HandoffImportResult

const commands = {
  listMatters: command('list_matters', ['query']),
  getMatter: command('get_matter', ['id']),
  createMatter: command('create_matter', ['input']),
  updateMatter: command('update_matter', ['input']),
  deleteMatter: command('delete_matter', ['id']),
  duplicateMatter: command('duplicate_matter', ['id']),
  exportMatter: command('export_matter', ['id', 'outputPath']),
  exportMatterHandoff: command('export_matter_handoff', ['id']),
  importMatterHandoff: command('import_matter_handoff', ['zipPath', 'content']),
  importWebIntakePack: command('import_web_intake_pack', ['path', 'profileId', 'content']),
  searchClients: command('search_clients', ['query']),
  createClient: command('create_client', ['input']),
  updateClient: command('update_client', ['input']),
  getMatterHub: command('get_matter_hub', ['matterId']),
  listMatterFiles: command('list_matter_files', ['matterId']),
  createMatterLink: command('create_matter_link', ['input']),
  deleteMatterLink: command('delete_matter_link', ['id']),
  deleteMatterFile: command('delete_matter_file', ['id']),
  attachMatterTool: command('attach_matter_tool', ['input']),
  detachMatterTool: command('detach_matter_tool', ['input']),
  exportDocumentsZip: command('export_matter_documents_zip', ['matterId']),
  applyHubAutofill: command('matter_apply_hub_autofill', ['matterId']),
  autofillDrift: command('matter_get_autofill_drift', ['matterId']),
}

/** The matter commands the shell's list screens build on. */
export const mattersApi = Object.freeze({
  listMatters(query: MatterListQuery = {}): Promise<Matter[]> {
    return commands.listMatters({ query })
  },
  getMatter(id: string): Promise<Matter> {
    return commands.getMatter({ id })
  },
  createMatter(input: CreateMatterInput): Promise<Matter> {
    return commands.createMatter({ input })
  },
  updateMatter(input: UpdateMatterInput): Promise<Matter> {
    return commands.updateMatter({ input })
  },
  deleteMatter(id: string): Promise<void> {
    return commands.deleteMatter({ id })
  },
  duplicateMatter(id: string): Promise<Matter> {
    return commands.duplicateMatter({ id })
  },
  exportMatter(id: string, outputPath: string): Promise<string> {
    return commands.exportMatter({ id, outputPath })
  },
  exportMatterHandoff(id: string): Promise<string> {
    return commands.exportMatterHandoff({ id })
  },
  /** Reads the package at `zipPath`, or the bytes in `content` when given (a plain browser has no path). */
  importMatterHandoff(zipPath: string, content: UploadedFileContent | null = null): Promise<HandoffImportResult> {
    return commands.importMatterHandoff({ zipPath, content })
  },
  /** Reads the pack at `path`, or the bytes in `content` when given (a plain browser has no path). */
  importWebIntakePack(path: string, profileId: string | null, content: UploadedFileContent | null = null): Promise<Matter> {
    return commands.importWebIntakePack({ path, profileId, content })
  },
})

export function searchClients(query: string): Promise<Client[]> {
  return commands.searchClients({ query })
}

export function createClient(input: CreateClientInput): Promise<Client> {
  return commands.createClient({ input })
}

export function updateClient(input: UpdateClientInput): Promise<Client> {
  return commands.updateClient({ input })
}

export function getMatterHub(matterId: string): Promise<MatterHub> {
  return commands.getMatterHub({ matterId })
}

export function listMatterFiles(matterId: string): Promise<MatterFile[]> {
  return commands.listMatterFiles({ matterId })
}

export function createMatterLink(input: CreateMatterLinkInput): Promise<MatterLink> {
  return commands.createMatterLink({ input })
}

export function deleteMatterLink(id: string): Promise<void> {
  return commands.deleteMatterLink({ id })
}

export function deleteMatterFile(id: string): Promise<void> {
  return commands.deleteMatterFile({ id })
}

export function attachMatterTool(matterId: string, toolId: string): Promise<unknown> {
  return commands.attachMatterTool({ input: { matter_id: matterId, tool_id: toolId } })
}

export function detachMatterTool(matterId: string, toolId: string): Promise<Matter> {
  return commands.detachMatterTool({ input: { matter_id: matterId, tool_id: toolId } })
}

export function exportMatterDocumentsZip(matterId: string): Promise<string> {
  return commands.exportDocumentsZip({ matterId })
}

/** One tool field that no longer agrees with the matter hub. */
export type AutofillMismatch = records.AutofillMismatch

export interface AutofillDrift {
  matter_id?: string
  tools_checked: string[]
  mismatch_count: number
  mismatches: AutofillMismatch[]
}

/** What one pass of the hub's facts into a matter's tools changed. */
export type HubAutofillResult = records.HubAutofillResult

export function matterApplyHubAutofill(matterId: string): Promise<HubAutofillResult> {
  return commands.applyHubAutofill({ matterId })
}

export function matterGetAutofillDrift(matterId: string): Promise<AutofillDrift> {
  return commands.autofillDrift({ matterId })
}
