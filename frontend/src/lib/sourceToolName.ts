// The name a solicitor reads for where a record came from ("Import from
// Contract for Sale"), given the `source_tool` id the back end stores. An id
// this build does not know is shown as it is rather than guessed at.
import { toolName } from './tools'

export function sourceToolName(sourceTool: string): string {
  return toolName(sourceTool, 'as-is')
}
