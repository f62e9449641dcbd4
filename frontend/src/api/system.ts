// Program-wide status: the update check and the office suite used for PDFs.
import { command, noArgs } from './command'

export interface UpdateCheckResult {
  update_available: boolean
  current_version: string
  latest_version: string | null
  release_notes: string | null
  download_url: string | null
  channel: string
  stub: boolean
  message: string
}

export interface LibreOfficeStatus {
  installed: boolean
  path: string | null
}

const commands = {
  checkForUpdates: command('check_for_updates'),
  libreofficeStatus: command('get_libreoffice_status'),
}

export function checkForUpdates(): Promise<UpdateCheckResult> {
  return commands.checkForUpdates(noArgs)
}

export function getLibreofficeStatus(): Promise<LibreOfficeStatus> {
  return commands.libreofficeStatus(noArgs)
}
