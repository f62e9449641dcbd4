// The firm's billing templates: the invoice, fee-note, credit-note and report
// texts the tool was set up with.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Button } from '../../components/ui/button'
import { errorText } from '../../lib/errorText'
import { trbApi } from './api'
import { useTb } from './TbContext'

const categoryLabels: Record<string, string> = { invoice: 'Invoice', fee_note: 'Fee note', credit_note: 'Credit note', report: 'Report' }

export default function TemplatesTab() {
  const { actor } = useTb()
  const templates = useQuery({ queryKey: ['time-billing-templates', actor], queryFn: () => trbApi.listTemplates(actor) })
  const [open, setOpen] = useState<string | null>(null)
  return (
    <Card data-testid="trb-templates">
      <CardHeader>
        <CardTitle>Templates</CardTitle>
        <CardDescription>The texts of the firm's invoices, fee notes, credit notes and reports.</CardDescription>
      </CardHeader>
      <CardContent>
        {templates.error ? <p role="alert" className="text-sm text-destructive">{errorText(templates.error, 'Failed to load templates')}</p>
          : !templates.data ? <p className="text-sm text-muted-foreground">Loading…</p>
          : (
            <ul className="space-y-2 text-sm">
              {templates.data.map((t) => (
                <li key={t.id} className="border-t pt-2">
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-medium">{t.title}</span>
                    <Badge variant="outline">{categoryLabels[t.category] ?? t.category}</Badge>
                    {t.is_system ? <Badge variant="secondary">Default</Badge> : null}
                    {t.is_active ? null : <Badge variant="outline">Inactive</Badge>}
                    <Button size="sm" variant="ghost" aria-expanded={open === t.id} onClick={() => setOpen(open === t.id ? null : t.id)}>
                      {open === t.id ? 'Hide text' : 'Show text'}<span className="sr-only"> of {t.title}</span>
                    </Button>
                  </div>
                  {open === t.id ? <pre className="mt-2 whitespace-pre-wrap rounded bg-muted p-2 text-xs">{t.body_template || '—'}</pre> : null}
                </li>
              ))}
            </ul>
          )}
      </CardContent>
    </Card>
  )
}
