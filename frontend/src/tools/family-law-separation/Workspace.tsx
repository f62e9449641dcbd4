// A family law matter's separation record: the drafting tools' workspace for the separation tool.
import DraftWorkspace from '../../components/drafting/DraftWorkspace'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { familyLaw } from './tool'

export default function FlsWorkspace(props: WorkspaceProps) {
  return <DraftWorkspace {...props} tool={familyLaw} />
}
