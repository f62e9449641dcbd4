import type { WorkspaceProps } from '../lib/toolDefinition'

export default function ToolWorkspacePlaceholder({ matterId }: WorkspaceProps) {
  return (
    <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground" data-matter-id={matterId}>
      This tool's workspace is not yet available in this build.
    </p>
  )
}
