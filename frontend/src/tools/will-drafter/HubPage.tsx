// The tool's page at /tools/will-drafter: the drafting tools' page for the will drafter.
import DraftHubPage from '../../components/drafting/DraftHubPage'
import { willDrafter } from './tool'

export default function HubPage() {
  return <DraftHubPage tool={willDrafter} />
}
