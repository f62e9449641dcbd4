// Program-wide status: the update check and the office suite used for PDFs.
import { command, noArgs } from './command'
import type * as records from './generated/records'

export type UpdateCheckResult = records.UpdateCheckResult

export type LibreOfficeStatus = records.LibreOfficeStatus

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
