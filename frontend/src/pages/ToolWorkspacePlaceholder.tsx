import { Link } from 'react-router-dom'
import { outlineLinkClass } from '../components/ui/buttonLink'
import { toolOpening, type ToolDefinition } from '../lib/tools'

/**
 * What a matter shows for a tool that keeps no per-case workspace (a
 * firm-wide register): where its own page is, and the way back to the case.
 */
export default function ToolWorkspacePlaceholder({ matterId, tool }: { matterId: string; tool: ToolDefinition }) {
  const opening = toolOpening(tool)
  return (
    <div className="flex flex-col items-start gap-3 rounded-md border border-dashed p-6 text-sm" data-matter-id={matterId}>
      <p>{tool.name} works across the whole firm rather than on one case.</p>
      <div className="flex flex-wrap gap-2">
        {opening.kind === 'page' && <Link className={outlineLinkClass} to={opening.path}>Open {tool.name}</Link>}
        <Link className={outlineLinkClass} to={`/matters/${matterId}`}>Back to case overview</Link>
      </div>
    </div>
  )
}
