// Matters, clients, the matter hub and its links, tools and files.
import { command } from './command'
import type { UploadedFileContent } from './uploads'
import type * as records from './generated/records'
import type { CommandInput } from './recordInput'

export type MatterStatus = records.MatterStatus
export type MatterStage = records.MatterStage
/** One of the back end's matter type ids (see `lib/tools.ts`, `backendMatterTypeList`). */
export type MatterType = records.MatterType

// The hub's copy of a matter's key dates and case profile is what it sends
// back: an emptied date or text is left out, which clears it (see
// lib/matters.ts, withKeyDate and withoutBlankText). A matter or hub read
// from the back end carries the whole records, which are of these types too.
export type KeyDates = CommandInput<records.KeyDates>
export type KeyDateKey = keyof KeyDates

export type CaseProfile = CommandInput<records.CaseProfile, 'vulnerable_client'>

export type Matter = records.Matter

export type MatterListQuery = CommandInput<records.ListMattersQuery>
/** What a list screen asks for; whose matters it lists is the session's (lib/matters.ts, scopedMatterQuery). */
export type MatterListFilter = Partial<MatterListQuery>

export type CreateMatterInput = CommandInput<records.CreateMatterInput>

export type UpdateMatterInput = Omit<CommandInput<records.UpdateMatterInput>, 'case_profile' | 'key_dates'> & {
  case_profile?: CaseProfile | null
  key_dates?: KeyDates | null
}

export type Client = records.Client

export type CreateClientInput = CommandInput<records.CreateClientInput>

/** A key left out keeps the stored value; an empty text clears it. */
export type UpdateClientInput = CommandInput<records.UpdateClientInput>

export type AttachedTool = records.MatterAttachedTool

export type ActivityEntry = records.MatterActivity

export type MatterLink = records.MatterLink

/** The hub as the page holds it: its case profile and key dates are the page's copies (see above). */
export type MatterHub = Omit<records.MatterHub, 'case_profile' | 'key_dates'> & { case_profile: CaseProfile; key_dates: KeyDates }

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
  // Every screen passes the session's scope (lib/matters.ts, scopedMatterQuery):
  // with no query the back end refuses the list, as it requires the scope flag.
  listMatters(query?: MatterListQuery): Promise<Matter[]> {
    return commands.listMatters({ query: query ?? {} })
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

export function attachMatterTool(matterId: string, toolId: string): Promise<Matter> {
  return commands.attachMatterTool({ input: { matter_id: matterId, tool_id: toolId } satisfies records.AttachToolInput })
}

export function detachMatterTool(matterId: string, toolId: string): Promise<Matter> {
  return commands.detachMatterTool({ input: { matter_id: matterId, tool_id: toolId } satisfies records.DetachToolInput })
}

export function exportMatterDocumentsZip(matterId: string): Promise<string> {
  return commands.exportDocumentsZip({ matterId })
}

/** One tool field that no longer agrees with the matter hub. */
export type AutofillMismatch = records.AutofillMismatch

export type AutofillDrift = records.AutofillDriftReport

/** What one pass of the hub's facts into a matter's tools changed. */
export type HubAutofillResult = records.HubAutofillResult

export function matterApplyHubAutofill(matterId: string): Promise<HubAutofillResult> {
  return commands.applyHubAutofill({ matterId })
}

export function matterGetAutofillDrift(matterId: string): Promise<AutofillDrift> {
  return commands.autofillDrift({ matterId })
}
