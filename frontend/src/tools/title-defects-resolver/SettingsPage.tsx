// The tool's settings at /title-defects-resolver/settings.
import { RegisterSettingsPage } from '../../components/defectRegister/SettingsPage'
import { tdrKit } from './kit'

export default function SettingsPage() {
  return <RegisterSettingsPage kit={tdrKit} title="Title Defects Resolver settings" />
}
