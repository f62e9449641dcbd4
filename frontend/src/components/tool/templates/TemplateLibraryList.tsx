// A tool's template library: filter buttons per category, then the firm's own
// templates before the built-in ones, grouped as FirmTemplateGrouping lays them out.
import { Star } from 'lucide-react'
import { Badge } from '../../ui/badge'
import { Button } from '../../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'
import { cn } from '../../../lib/cn'
import { categoryLabelOf, isFirmTemplate, splitLibrary, type LibraryTemplate, type TemplateCategory } from './rules'
import { FirmTemplateGrouping } from './FirmTemplateGrouping'
import { useDemoActive } from './useDemoActive'

export interface TemplateLibraryItemProps<T extends LibraryTemplate> {
  template: T
  selectedId: string | null | undefined
  onSelect: (template: T) => void
  onFavourite?: (template: T) => void
  categoryLabel: string
  deemphasised?: boolean
  /** Adds the line "Used <n> times" under the badges. */
  showUsage?: boolean
}

export function TemplateLibraryItem<T extends LibraryTemplate>({ template, selectedId, onSelect, onFavourite, categoryLabel, deemphasised, showUsage }: TemplateLibraryItemProps<T>) {
  const firm = isFirmTemplate(template)
  const selected = template.id === selectedId
  return (
    <div
      data-testid="template-row"
      className={cn(
        'flex items-center gap-2 rounded-md border p-2',
        firm && 'border-amber-300',
        selected ? 'bg-primary/10 ring-2 ring-primary' : firm ? 'bg-amber-50/60 dark:bg-amber-950/30' : 'bg-background',
        // Built-in rows folded under the firm's own stand back by a dashed border and muted title, not by fading:
        // faded text would fall below the contrast minimum. In a plain list they are drawn like any other row.
        deemphasised && 'border-dashed',
        deemphasised && !selected && 'border-muted',
      )}
    >
      <button
        type="button"
        aria-pressed={selected}
        className="flex min-w-0 flex-1 flex-col items-start gap-1 text-left focus-visible:outline focus-visible:outline-2 focus-visible:outline-offset-2"
        onClick={() => onSelect(template)}
      >
        <span className={cn('text-sm', firm ? 'font-medium' : 'text-muted-foreground')}>{template.title}</span>
        <span className="flex flex-wrap gap-1">
          <Badge variant="outline">{categoryLabel}</Badge>
          {firm ? <Badge className="bg-amber-100 text-amber-900">Firm DOCX</Badge> : template.is_system ? <Badge variant="secondary">Default</Badge> : null}
        </span>
        {showUsage && <span className="text-xs text-muted-foreground">Used {template.usage_count ?? 0} times</span>}
      </button>
      {onFavourite && (
        <Button
          variant="ghost"
          size="icon"
          aria-label={template.is_favourite ? `Remove ${template.title} from favourites` : `Add ${template.title} to favourites`}
          aria-pressed={template.is_favourite}
          onClick={(e) => {
            e.stopPropagation()
            onFavourite(template)
          }}
        >
          <Star aria-hidden="true" className={template.is_favourite ? 'fill-amber-400 text-amber-500' : ''} />
        </Button>
      )}
    </div>
  )
}

export interface TemplateLibraryListProps<T extends LibraryTemplate> {
  templates: readonly T[]
  /** The tool's category table, in the order the filter buttons show. */
  categories: readonly TemplateCategory[]
  selectedId: string | null | undefined
  onSelect: (template: T) => void
  onFavourite?: (template: T) => void
  categoryFilter: string | null
  /** Without it the list shows no filter buttons. */
  onCategoryChange?: (category: string | null) => void
  title?: string
  /** Each row adds how many documents were generated from its template. */
  showUsage?: boolean
  /**
   * The templates could not be read (the screen has said so): the list is
   * then no library in which no template matches.
   */
  unread?: boolean
}

export function TemplateLibraryList<T extends LibraryTemplate>({ templates, categories, selectedId, onSelect, onFavourite, categoryFilter, onCategoryChange, title = 'Template library', showUsage, unread = false }: TemplateLibraryListProps<T>) {
  const demoActive = useDemoActive()
  const { shown, firm, builtIn } = splitLibrary(templates, categoryFilter)
  const item = (t: T, deemphasised = false) => (
    <TemplateLibraryItem key={t.id} template={t} selectedId={selectedId} onSelect={onSelect} onFavourite={onFavourite}
      categoryLabel={categoryLabelOf(categories, t.category)} deemphasised={deemphasised} showUsage={showUsage} />
  )
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-base">{title}</CardTitle>
        {onCategoryChange && (
          <div role="group" aria-label="Filter by category" className="flex flex-wrap gap-1 pt-2">
            <Button size="sm" variant={categoryFilter ? 'outline' : 'default'} aria-pressed={!categoryFilter} onClick={() => onCategoryChange(null)}>All</Button>
            {categories.map((c) => (
              <Button key={c.id} size="sm" variant={categoryFilter === c.id ? 'default' : 'outline'} aria-pressed={categoryFilter === c.id} onClick={() => onCategoryChange(c.id)}>
                {c.label}
              </Button>
            ))}
          </div>
        )}
      </CardHeader>
      <CardContent className="max-h-[28rem] space-y-2 overflow-y-auto">
        {shown.length === 0 ? (
          !unread && <p className="text-sm text-muted-foreground">No templates match this filter.</p>
        ) : (
          <FirmTemplateGrouping demoActive={demoActive} firmCount={firm.length} builtinCount={builtIn.length}
            firmSection={firm.map((t) => item(t))} builtinSection={builtIn.map((t) => item(t, demoActive && firm.length > 0))} />
        )}
      </CardContent>
    </Card>
  )
}
