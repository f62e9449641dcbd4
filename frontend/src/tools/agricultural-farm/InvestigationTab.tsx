// The investigation checklist, grouped by section in the order the sections
// first appear; each point's status and notes are saved with the record.
import { CheckCircle2, Circle, Clock } from 'lucide-react'
import { Badge } from '../../components/ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Select, Textarea } from '../../components/ui/input'
import type { InvestigationItem } from './api'
import { counts, itemStatuses, sectionLabel, shownItemStatus, storedItemStatus, type ItemShown } from './rules'
import type { TabProps } from './tabs'

function StatusIcon({ shown }: { shown: ItemShown }) {
  if (shown === 'complete' || shown === 'na') return <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" />
  if (shown === 'in_progress') return <Clock aria-hidden="true" className="size-4 text-amber-700" />
  return <Circle aria-hidden="true" className="size-4 text-muted-foreground" />
}

export function InvestigationTab({ detail, edit }: TabProps) {
  const items = detail.investigation_items
  const c = counts(detail)
  const sections: string[] = []
  for (const i of items) if (!sections.includes(i.section)) sections.push(i.section)
  const setItem = (id: string, patch: Partial<InvestigationItem>) =>
    edit((d) => ({ ...d, investigation_items: d.investigation_items.map((i) => (i.id === id ? { ...i, ...patch } : i)) }))

  return (
    <div className="space-y-4" data-testid="aft-investigation">
      <div>
        <h2 className="text-xl font-semibold">Investigation checklist</h2>
        <p className="text-sm text-muted-foreground">{items.length ? `${c.itemsComplete} of ${c.itemsTotal} items complete` : 'Run defect detection or import context to populate checklist items.'}</p>
      </div>
      {items.length === 0 && <p className="rounded-md border border-dashed p-4 text-sm">No investigation items yet. Import matter context or run defect detection to populate the checklist.</p>}
      {sections.map((section) => {
        const group = items.filter((i) => i.section === section).sort((a, b) => a.sort_order - b.sort_order)
        const done = group.filter((i) => ['complete', 'na'].includes(shownItemStatus(i.status))).length
        return (
          <Card key={section} data-testid="aft-section">
            <CardHeader><CardTitle className="flex justify-between text-base"><span>{sectionLabel(section)}</span><Badge variant="outline">{done}/{group.length}</Badge></CardTitle></CardHeader>
            <CardContent className="space-y-3">
              {group.map((i) => {
                const shown = shownItemStatus(i.status)
                return (
                  <div key={i.id} className="grid gap-2 border-b pb-3 md:grid-cols-[1fr_12rem]" data-testid="aft-item">
                    <div className="space-y-1">
                      <p className="flex items-center gap-2 text-sm font-medium"><StatusIcon shown={shown} /><span>{i.title}</span></p>
                      <Textarea aria-label={`Notes for ${i.title}`} rows={2} placeholder="Investigation notes…" value={i.notes ?? ''} onChange={(ev) => setItem(i.id, { notes: ev.target.value || null })} />
                    </div>
                    <Select aria-label={`Status of ${i.title}`} value={shown} onChange={(ev) => setItem(i.id, { status: storedItemStatus(ev.target.value as ItemShown) })}>
                      {itemStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                    </Select>
                  </div>
                )
              })}
            </CardContent>
          </Card>
        )
      })}
    </div>
  )
}
