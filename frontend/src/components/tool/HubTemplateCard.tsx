// A template as a tool's firm hub shows it: clicking it opens the generate
// workspace on a case. A firm's own Word template stands out from the
// built-in ones; an inactive one is dimmed.
import { Star } from 'lucide-react'
import { Badge } from '../ui/badge'
import { cn } from '../../lib/cn'

export interface HubTemplate {
  id: string
  title: string
  category: string
  body_template: string
  source_type: string
  customisation_status?: string | null
  is_system: boolean
  is_active: boolean
  is_favourite: boolean
  usage_count: number
}

export function isFirmHubTemplate(t: Pick<HubTemplate, 'source_type' | 'customisation_status'>): boolean {
  return t.source_type === 'uploaded_docx' || t.customisation_status === 'firm_docx'
}

/** The first two lines of a body, as the card shows them. */
export function bodyOpening(body: string): string {
  return body.split(/\r?\n/).map((l) => l.trim()).filter(Boolean).slice(0, 2).join('\n')
}

export function HubTemplateCard({ template, categoryLabel, selected, onOpen }: { template: HubTemplate; categoryLabel: string; selected?: boolean; onOpen: () => void }) {
  const firm = isFirmHubTemplate(template)
  return (
    <button type="button" onClick={onOpen} data-testid="hub-template-card" aria-pressed={selected}
      className={cn('rounded-md border p-3 text-left text-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring',
        firm && 'border-amber-400', !template.is_active && 'opacity-60', selected && 'ring-2 ring-primary')}>
      <span className="flex items-center gap-1 font-medium">
        {template.is_favourite && <Star aria-label="Favourite" className="size-4 fill-amber-400 text-amber-500" />}
        {template.title}
      </span>
      <span className="mt-1 flex flex-wrap gap-1">
        <Badge variant="outline">{categoryLabel}</Badge>
        {firm ? <Badge className="bg-amber-100 text-amber-900">Firm DOCX</Badge> : template.is_system && <Badge variant="secondary">System</Badge>}
      </span>
      {bodyOpening(template.body_template) && <span className="mt-1 line-clamp-2 block whitespace-pre-line text-xs text-muted-foreground">{bodyOpening(template.body_template)}</span>}
      <span className="mt-1 block text-xs text-muted-foreground">Used {template.usage_count} times</span>
    </button>
  )
}
