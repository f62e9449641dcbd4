// The eight reports of the matter, one file each, and the complete bundle.
import { RegisterExportTab } from '../../components/defectRegister/GuideArchiveExport'
import { tdrKit } from './kit'
import { exportTypes } from './rules'

export function ExportTab({ matterId }: { matterId: string }) {
  return <RegisterExportTab kit={tdrKit} matterId={matterId} types={exportTypes} button={(label, ext) => ({ text: `Export .${ext}`, name: `Export .${ext} ${label}` })} />
}
