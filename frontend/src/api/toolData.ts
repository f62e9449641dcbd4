// A matter's free-form tool documents (`matter_tool_data`): one JSON text per
// matter and key, kept, mirrored and exported with the matter. Screens keep
// what has no command of its tool here (the drafts typed on a Generate tab).
import { command } from './command'
import type * as records from './generated/records'

export type ToolDataRecord = records.ToolDataRecord

const commands = {
  get: command('get_tool_data', ['matterId', 'toolId']),
  upsert: command('upsert_tool_data', ['input']),
}

/** The stored document under `key` for the matter, or null when there is none. */
export function getToolData(matterId: string, key: string): Promise<ToolDataRecord | null> {
  return commands.get({ matterId, toolId: key })
}

/** Stores the document under `key` for the matter (the whole text replaces the stored one). */
export function upsertToolData(matterId: string, key: string, dataJson: string): Promise<ToolDataRecord> {
  return commands.upsert({ input: { matter_id: matterId, tool_id: key, data_json: dataJson } })
}
