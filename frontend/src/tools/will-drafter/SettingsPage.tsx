// The will drafter's settings at /will-drafter/settings.
import DraftSettingsPage from '../../components/drafting/DraftSettingsPage'
import { willDrafter } from './tool'

export default function SettingsPage() {
  return <DraftSettingsPage tool={willDrafter} />
}
