// A matter's will draft: the drafting tools' workspace for the will drafter.
import DraftWorkspace from '../../components/drafting/DraftWorkspace'
import type { WorkspaceProps } from '../../lib/toolDefinition'
import { willDrafter } from './tool'

export default function WdWorkspace(props: WorkspaceProps) {
  return <DraftWorkspace {...props} tool={willDrafter} />
}
