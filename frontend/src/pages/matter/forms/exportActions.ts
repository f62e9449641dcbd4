// What every export screen does around an export: check that the office
// suite is there when the export needs it, open the written file (or its
// folder), and show a failure, with the install hint for office-suite errors.
import { getLibreofficeStatus } from '../../../api/system'
import { showLibreOfficeMissing } from '../../../lib/exportErrors'
import { officeSuiteNeed } from './rules'

export { isLibreOfficeError, OFFICE_SUITE_HINT, showExportError, showLibreOfficeMissing } from '../../../lib/exportErrors'
export { openOrReveal } from '../../../lib/browserDownload'

/** False (after saying why) when the export needs the office suite and it is missing. */
export async function ensureLibreOfficeFor({ format, fileFormat }: { format: 'word' | 'pdf'; fileFormat: string }): Promise<boolean> {
  const need = officeSuiteNeed(format, fileFormat)
  if (!need) return true
  const status = await getLibreofficeStatus().catch(() => ({ installed: true, path: null }))
  if (status.installed) return true
  showLibreOfficeMissing(need === 'doc' ? 'LibreOffice required to convert legacy .doc forms' : 'LibreOffice required for Word-quality PDF export')
  return false
}
