// The name a solicitor reads for where a record came from ("Import from
// Contract for Sale"), given the `source_tool` id the back end stores. A tool
// is named as the sidebar and the tools page name it, so a renamed tool is
// renamed everywhere; the sources that are not tools have their own names
// here. An id this build does not know (a newer installation's tool, say) is
// shown as it is rather than guessed at.
import { getTool } from './tools'

const otherSources = new Map<string, string>([
  ['case-hub', 'Case Hub'],
  ['core', 'Matter record'],
])

// Older records name the intake tool by its short id.
const toolAliases = new Map<string, string>([['intake', 'matter-intake']])

export function sourceToolName(sourceTool: string): string {
  return getTool(toolAliases.get(sourceTool) ?? sourceTool)?.name ?? otherSources.get(sourceTool) ?? sourceTool
}
