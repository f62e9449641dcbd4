// A tool's templates as a grid of cards (the farm's generate and template
// tabs, and the register tools' hubs): the firm's own Word templates before
// the built-in ones, the two laid out as every template library sets them.
import { FirmTemplateGrouping } from './templates/FirmTemplateGrouping'
import { useDemoActive } from './templates/useDemoActive'
import { HubTemplateCard, isFirmHubTemplate, type HubTemplate } from './HubTemplateCard'

/** The category as the card's badge shows it: the stored text, underscores as spaces. */
export const cardCategory = (category: string): string => category.replace(/_/g, ' ')

export interface ToolTemplateListProps<T extends HubTemplate> {
  templates: readonly T[]
  onSelect: (template: T) => void
  /** The ringed card; a list without a selection leaves it out. */
  selectedId?: string | null
}

export function ToolTemplateList<T extends HubTemplate>({ templates, onSelect, selectedId }: ToolTemplateListProps<T>) {
  const demoActive = useDemoActive()
  if (templates.length === 0) return <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">No templates found.</p>
  const firm = templates.filter(isFirmHubTemplate)
  const builtIn = templates.filter((t) => !isFirmHubTemplate(t))
  const grid = (list: readonly T[]) => list.length === 0 ? null : (
    <div className="grid gap-2 sm:grid-cols-2">
      {list.map((t) => (
        <HubTemplateCard key={t.id} template={t} categoryLabel={cardCategory(t.category)}
          selected={selectedId === undefined ? undefined : t.id === selectedId} onOpen={() => onSelect(t)} />
      ))}
    </div>
  )
  return (
    <div className="space-y-2" data-testid="tool-template-list">
      <FirmTemplateGrouping demoActive={demoActive} firmCount={firm.length} builtinCount={builtIn.length} firmSection={grid(firm)} builtinSection={grid(builtIn)} />
    </div>
  )
}
