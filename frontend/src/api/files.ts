// Picking and reading local files through the back end.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type PickedFile = records.PickedFile

const commands = {
  pickFile: command('pick_file', ['filters']),
  pickFolder: command('pick_folder'),
  readFileAsDataUrl: command('read_file_as_data_url', ['path']),
}

/** `extensions` are given without dots ("zip", "docx"). */
export function pickFile(extensions: string[]): Promise<PickedFile | null> {
  return commands.pickFile({ filters: extensions })
}

export function pickFolder(): Promise<string | null> {
  return commands.pickFolder(noArgs)
}

export function readFileAsDataUrl(path: string): Promise<string> {
  return commands.readFileAsDataUrl({ path })
}
