// The farm tool's settings at /agricultural-farm/settings.
import { RegisterSettingsPage } from '../../components/defectRegister/SettingsPage'
import { farmKit } from './kit'

export default function SettingsPage() {
  return <RegisterSettingsPage kit={farmKit} title="Agricultural Land & Farm Transactions settings" />
}
