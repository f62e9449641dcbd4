// What every export screen does around an export: check that the office
// suite is there when the export needs it, open the written file (or its
// folder), and show a failure, with the install hint for office-suite errors.
import { toast } from 'sonner'
import { openerApi } from '../../../api/opener'
import { getLibreofficeStatus } from '../../../api/system'
import { errorText } from '../../../lib/errorText'
import { officeSuiteNeed } from './rules'

export const OFFICE_SUITE_HINT = 'Install LibreOffice (free) and restart Tollbrae, or choose its folder in Settings → Document production.'
const SETTINGS_HASH = '#/settings?section=document-production'

export function isOfficeSuiteError(text: string): boolean {
  return /libreoffice (not found|failed|docx conversion failed|pdf conversion failed)/i.test(text)
}

function settingsAction() {
  return { label: 'Settings', onClick: () => { window.location.hash = SETTINGS_HASH } }
}

/** False (after saying why) when the export needs the office suite and it is missing. */
export async function ensureLibreOfficeFor(format: 'word' | 'pdf', fileFormat: string): Promise<boolean> {
  const need = officeSuiteNeed(format, fileFormat)
  if (!need) return true
  const status = await getLibreofficeStatus().catch(() => ({ installed: true, path: null }))
  if (status.installed) return true
  toast.error(need === 'doc' ? 'LibreOffice required to convert legacy .doc forms' : 'LibreOffice required for Word-quality PDF export', {
    description: OFFICE_SUITE_HINT,
    action: settingsAction(),
    duration: 12000,
  })
  return false
}

export async function openOrReveal(path: string, label: string): Promise<void> {
  try {
    await openerApi.openPath(path)
  } catch {
    try {
      await openerApi.revealItemInDir(path)
      toast.message(`File saved — opened folder for ${label}`)
    } catch {
      toast.message(`${label} saved`)
    }
  }
}

export function showExportError(err: unknown, fallback: string): void {
  const text = errorText(err, fallback)
  if (isOfficeSuiteError(text)) toast.error(text, { description: OFFICE_SUITE_HINT, action: settingsAction() })
  else toast.error(text)
}
