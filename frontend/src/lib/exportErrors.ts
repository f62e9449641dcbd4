// How a failed export is shown on every export screen: the back end's reason,
// and for a missing or failing office suite the install hint with a way to
// its settings.
import { toast } from 'sonner'
import { errorText } from './errorText'

export const OFFICE_SUITE_HINT =
  'Install LibreOffice (free) from https://www.libreoffice.org/download/ for Word-quality PDFs and legacy .doc conversion. Then open Settings → Document production to re-check.'
// Long enough to read the hint and reach its Settings button.
const OFFICE_SUITE_TOAST_MS = 12000
const SETTINGS_HASH = '#/settings?section=document-production'

/** True when the failure's text, wherever it stands in it, says the office suite is missing or failed. */
export function isLibreOfficeError(error: unknown): boolean {
  return /libreoffice (not found|failed|docx conversion failed|pdf conversion failed)/i.test(errorText(error, ''))
}

export function openDocumentProductionSettings(): void {
  window.location.hash = SETTINGS_HASH
}

/** The toast action that opens the document production settings. */
export function officeSuiteSettingsAction() {
  return { label: 'Settings', onClick: openDocumentProductionSettings }
}

/** The office suite is missing or failed: the message with the install hint and a way to its settings. */
export function showLibreOfficeMissing(message = 'LibreOffice not found'): void {
  toast.error(message, { description: OFFICE_SUITE_HINT, action: officeSuiteSettingsAction(), duration: OFFICE_SUITE_TOAST_MS })
}

export function showExportError(err: unknown, fallback = 'Export failed'): void {
  const text = errorText(err, fallback)
  if (isLibreOfficeError(err)) showLibreOfficeMissing(text)
  else toast.error(text)
}
