// The separation tool's settings at /family-law-separation/settings.
import DraftSettingsPage from '../../components/drafting/DraftSettingsPage'
import { familyLaw } from './tool'

export default function SettingsPage() {
  return <DraftSettingsPage tool={familyLaw} />
}
