// The firm's billing templates: the invoice, fee-note, credit-note and report
// texts the tool was set up with, filtered by the four kinds a template can
// be (a narrative is drawn into a bill, not a kind of template of its own).
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Star } from 'lucide-react'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Button } from '../../components/ui/button'
import { TabBar } from '../../components/ui/tabs'
import { toggleStar } from '../../components/tool/templates/favourite'
import { errorText } from '../../lib/errorText'
import { trbApi } from './api'
import { bodyExcerpt } from './model'
import { useTb } from './TbContext'

// The filters are offered whether or not a template of the kind exists, so
// a kind with none says so rather than vanishing.
const categoryFilters = [['invoice', 'Invoice'], ['fee_note', 'Fee Note'], ['credit_note', 'Credit Note'], ['report', 'Report']] as const
const categoryLabels: Record<string, string> = Object.fromEntries(categoryFilters)

export default function TemplatesTab() {
  const { actor } = useTb()
  const queryClient = useQueryClient()
  const templates = useQuery({ queryKey: ['time-billing-templates', actor], queryFn: () => trbApi.listTemplates(actor) })
  // A refusal says the back end's reason, else the screen's own words.
  const toggleFavourite = (templateId: string) =>
    toggleStar(actor, templateId, trbApi.toggleFavourite, () => queryClient.invalidateQueries({ queryKey: ['time-billing-templates', actor] }), 'reason')
  const [open, setOpen] = useState<string | null>(null)
  const [category, setCategory] = useState<string>('all')
  const shown = (templates.data ?? []).filter((t) => category === 'all' || t.category === category)
  return (
    <Card data-testid="trb-templates">
      <CardHeader>
        <CardTitle>Templates</CardTitle>
        <CardDescription>Invoice, fee note and narrative templates for billing documents.</CardDescription>
      </CardHeader>
      <CardContent>
        <h3 className="mb-2 font-medium">Template library</h3>
        {templates.error ? <p role="alert" className="text-sm text-destructive">{errorText(templates.error, 'Failed to load templates')}</p>
          : !templates.data ? <p className="text-sm text-muted-foreground">Loading…</p>
          : (
            <>
            <TabBar idPrefix="trb-template-category" label="Template category" variant="pills" className="mb-3" active={category} onSelect={setCategory}
              items={[{ id: 'all', label: 'All' }, ...categoryFilters.map(([id, label]) => ({ id, label }))]} />
            {shown.length === 0 ? <p className="text-sm text-muted-foreground">No templates match this filter.</p> : (
            <ul className="space-y-2 text-sm">
              {shown.map((t) => (
                <li key={t.id} className="border-t pt-2">
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-medium">{t.title}</span>
                    <Badge variant="outline">{categoryLabels[t.category] ?? t.category}</Badge>
                    {t.is_system ? <Badge variant="secondary">Default</Badge> : null}
                    {t.is_active ? null : <Badge variant="outline">Inactive</Badge>}
                    <Button size="sm" variant="ghost" aria-pressed={t.is_favourite} aria-label={`Favourite ${t.title}`} onClick={() => void toggleFavourite(t.id)}>
                      <Star className="h-4 w-4" aria-hidden fill={t.is_favourite ? 'currentColor' : 'none'} />
                    </Button>
                    <Button size="sm" variant="ghost" aria-expanded={open === t.id} onClick={() => setOpen(open === t.id ? null : t.id)}>
                      {open === t.id ? 'Hide text' : 'Show text'}<span className="sr-only"> of {t.title}</span>
                    </Button>
                  </div>
                  {open === t.id ? <pre className="mt-2 whitespace-pre-wrap rounded bg-muted p-2 text-xs">{t.body_template ? bodyExcerpt(t.body_template) : '—'}</pre> : null}
                </li>
              ))}
            </ul>
            )}
            </>
          )}
      </CardContent>
    </Card>
  )
}
