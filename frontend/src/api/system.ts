// Program-wide status: the update check and the office suite used for PDFs.
import { bridgeCore } from './bridge'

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

export function checkForUpdates(): Promise<UpdateCheckResult> {
  return bridgeCore.invoke<UpdateCheckResult>('check_for_updates')
}

export function getLibreofficeStatus(): Promise<LibreOfficeStatus> {
  return bridgeCore.invoke<LibreOfficeStatus>('get_libreoffice_status')
}
