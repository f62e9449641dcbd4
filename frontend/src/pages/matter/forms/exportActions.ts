// What every export screen does around an export: check that the office
// suite is there when the export needs it, open the written file (or its
// folder), and show a failure, with the install hint for office-suite errors.
import { toast } from 'sonner'
import { openerApi } from '../../../api/opener'
import { getLibreofficeStatus } from '../../../api/system'
import { downloadFile, downloadsThroughBrowser } from '../../../lib/browserDownload'
import { errorText } from '../../../lib/errorText'
import { showLibreOfficeMissing } from '../../../lib/exportErrors'
import { officeSuiteNeed } from './rules'

export { isLibreOfficeError, OFFICE_SUITE_HINT, showExportError, showLibreOfficeMissing } from '../../../lib/exportErrors'

/** False (after saying why) when the export needs the office suite and it is missing. */
export async function ensureLibreOfficeFor({ format, fileFormat }: { format: 'word' | 'pdf'; fileFormat: string }): Promise<boolean> {
  const need = officeSuiteNeed(format, fileFormat)
  if (!need) return true
  const status = await getLibreofficeStatus().catch(() => ({ installed: true, path: null }))
  if (status.installed) return true
  showLibreOfficeMissing(need === 'doc' ? 'LibreOffice required to convert legacy .doc forms' : 'LibreOffice required for Word-quality PDF export')
  return false
}

export async function openOrReveal(path: string, label = 'document'): Promise<void> {
  if (downloadsThroughBrowser()) {
    await downloadFile(path).catch((err) => toast.error(errorText(err, `Could not download ${label}`)))
    return
  }
  try {
    await openerApi.openPath(path)
  } catch {
    try {
      await openerApi.revealItemInDir(path)
      toast.message(`File saved — opened folder for ${label}`)
    } catch {
      toast.success(`${label} saved`)
    }
  }
}
