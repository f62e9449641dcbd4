// The tool's page at /tools/family-law-separation: the drafting tools' page
// for the separation tool (its template library, guide, archive and cases).
import DraftHubPage from '../../components/drafting/DraftHubPage'
import { familyLaw } from './tool'

export default function FamilyLawHub() {
  return <DraftHubPage tool={familyLaw} />
}
