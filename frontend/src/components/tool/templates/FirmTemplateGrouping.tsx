// How a template list sets the firm's own templates against the built-in
// ones. While demonstration files are loaded and the firm has templates of
// its own, those stand in a highlighted box and the built-in ones fold away
// under one entry; otherwise the two sections simply follow each other.
import { useState, type ReactNode } from 'react'
import { ChevronDown, ChevronRight, Sparkles } from 'lucide-react'

export interface FirmTemplateGroupingProps {
  demoActive: boolean
  firmCount: number
  builtinCount: number
  firmSection: ReactNode
  builtinSection: ReactNode
}

export function FirmTemplateGrouping({ demoActive, firmCount, builtinCount, firmSection, builtinSection }: FirmTemplateGroupingProps) {
  const [builtInOpen, setBuiltInOpen] = useState(false)
  if (!demoActive || firmCount === 0) {
    return (
      <>
        {firmSection}
        {builtinSection}
      </>
    )
  }
  return (
    <>
      <section className="space-y-2 rounded-md border border-amber-300 bg-amber-50 p-2 dark:bg-amber-950/40">
        <h4 className="flex items-center gap-1 text-sm font-semibold text-amber-900 dark:text-amber-100">
          <Sparkles aria-hidden="true" className="size-4" data-testid="firm-box-icon" />
          Kesterby firm DOCX ({firmCount})
        </h4>
        {firmSection}
      </section>
      {builtinCount > 0 && (
        <section className="space-y-2">
          <h4>
            <button
              type="button"
              aria-expanded={builtInOpen}
              className="flex items-center gap-1 text-left text-sm text-muted-foreground focus-visible:outline focus-visible:outline-2"
              onClick={() => setBuiltInOpen((o) => !o)}
            >
              {builtInOpen ? <ChevronDown aria-hidden="true" className="size-4" /> : <ChevronRight aria-hidden="true" className="size-4" />}
              Built-in defaults ({builtinCount}) — expand to browse generic templates
            </button>
          </h4>
          {builtInOpen && builtinSection}
        </section>
      )}
    </>
  )
}
