// What a template tool calls its documents on the screens it shares with the
// other template tools (its hub, the template editor, the placeholder
// guide). Each tool gives its own words; the shared screens name no tool.
import type { FailWording } from '../../../lib/failToast'

export interface TemplateToolWords {
  /** The tool as its messages name it ("Letters & Notices"). */
  toolName: string
  /** One kind of document in the library ("letter type"). */
  typeNoun: string
  /** One generated document ("letter"). */
  docNoun: string
  /** The toast after a template's text is saved. */
  textSaved: string
  /** How a failed save of a template's text or map is worded (by default "Save failed", the reason beneath). */
  failWording?: FailWording
  /** The placeholder guide's how-to. */
  guide: {
    /** What the firm customises ("letter type" in "Customise a letter type with your firm DOCX…"). */
    customised: string
    /** Step 1 after "Open Template library": " and select a letter type (e.g. …).". */
    select: string
    /** Step 2 after "Use my DOCX template": " and upload your firm letterhead file.". */
    upload: string
    /** The placeholder step 3 recommends ("{{client_name}}"). */
    example: string
    /** Step 5 between "Generate" and "DOCX", and what follows "DOCX". */
    generate: string
    exported: string
    /**
     * What the tool calls the texts it ships ("tollbrae" gives "Tollbrae
     * default" and "the tollbrae text"); none: "Built-in default", "the
     * built-in text".
     */
    ownTexts?: string
  }
}

/** The name the tool's shipped texts go by: "built-in" unless the tool gives its own. */
export function ownTextsName(words: Pick<TemplateToolWords['guide'], 'ownTexts'>): string {
  return words.ownTexts ?? 'built-in'
}

/** The ending of the guide's last step the tools without a letterhead share. */
export const templateGenerateStep = {
  generate: ' → choose the template → generate. Complete the execution checklist, then open the ',
  exported: ' export for your formatted document.',
}
