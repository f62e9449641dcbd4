// The native open and save dialogs (GTK in the window, an in-page file
// browser when the back end only serves).
import { command } from './command'

export interface DialogFilter {
  name: string
  extensions: string[]
}

export interface DialogOptions {
  /** Suggested file name or starting folder. */
  defaultPath?: string
  title?: string
  filters?: DialogFilter[]
  [option: string]: unknown
}

const commands = {
  open: command('plugin:dialog|open', ['options']),
  save: command('plugin:dialog|save', ['options']),
}

/** Resolves to the chosen path, or null when the user cancels. */
export function openDialog(options: DialogOptions = {}): Promise<string | null> {
  return commands.open({ options: Object.freeze({ ...options }) })
}

/** Resolves to the path to save to, or null when the user cancels. */
export function saveDialog(options: DialogOptions = {}): Promise<string | null> {
  return commands.save({ options: Object.freeze({ ...options }) })
}
