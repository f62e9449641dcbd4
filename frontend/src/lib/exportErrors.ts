// How a failed export is shown on every export screen: the back end's reason,
// and for a missing or failing office suite the install hint with a way to
// its settings.
import { toast } from 'sonner'
import { errorText } from './errorText'

export const OFFICE_SUITE_HINT = 'Install LibreOffice (free) and restart Tollbrae, or choose its folder in Settings → Document production.'
const SETTINGS_HASH = '#/settings?section=document-production'

export function isOfficeSuiteError(text: string): boolean {
  return /libreoffice (not found|failed|docx conversion failed|pdf conversion failed)/i.test(text)
}

/** The toast action that opens the document production settings. */
export function officeSuiteSettingsAction() {
  return { label: 'Settings', onClick: () => { window.location.hash = SETTINGS_HASH } }
}

export function showExportError(err: unknown, fallback: string): void {
  const text = errorText(err, fallback)
  if (isOfficeSuiteError(text)) toast.error(text, { description: OFFICE_SUITE_HINT, action: officeSuiteSettingsAction() })
  else toast.error(text)
}
