// What every export screen does around an export: check that the office
// suite is there when the export needs it, open the written file (or its
// folder), and show a failure, with the install hint for office-suite errors.
import { getLibreofficeStatus } from '../../../api/system'
import { showLibreOfficeMissing } from '../../../lib/exportErrors'
import { failToast } from '../../../lib/failToast'
import { officeSuiteNeed } from './rules'

export { isLibreOfficeError, OFFICE_SUITE_HINT, showExportError, showLibreOfficeMissing } from '../../../lib/exportErrors'
export { openOrReveal } from '../../../lib/browserDownload'

/**
 * False (after saying why) when the export needs the office suite and it is
 * missing, or its status could not be read (which tells nothing of whether it
 * is there).
 */
export async function ensureLibreOfficeFor({ format, fileFormat }: { format: 'word' | 'pdf'; fileFormat: string }): Promise<boolean> {
  const need = officeSuiteNeed(format, fileFormat)
  if (!need) return true
  let status
  try {
    status = await getLibreofficeStatus()
  } catch (err) {
    failToast('The LibreOffice status could not be read', err)
    return false
  }
  if (status.installed) return true
  showLibreOfficeMissing(need === 'doc' ? 'LibreOffice required to convert legacy .doc forms' : 'LibreOffice required for Word-quality PDF export')
  return false
}
