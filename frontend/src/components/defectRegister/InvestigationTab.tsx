// The investigation checklist, grouped by section in the order the sections
// first appear; each point's status (in the tool's words, `kit.statuses`) and
// notes are saved with the record. The tool gives how a section is titled.
import type { ReactNode } from 'react'
import { CheckCircle2, Circle, Clock } from 'lucide-react'
import { Card, CardContent, CardHeader } from '../ui/card'
import { Select, Textarea } from '../ui/input'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { itemDone } from './rules'
import type { InvestigationItem, ItemStatus, RegisterDetail } from './types'

function StatusIcon({ status }: { status: ItemStatus }) {
  if (status === 'clear' || status === 'not_applicable') return <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" />
  if (status === 'in_progress' || status === 'issue_found') return <Clock aria-hidden="true" className="size-4 text-amber-700" />
  return <Circle aria-hidden="true" className="size-4 text-muted-foreground" />
}

/** The tool's own parts of the checklist. */
export interface InvestigationParts {
  sectionTitle: (section: string, done: number, total: number) => ReactNode
  /** Beside each point's title. */
  itemBadge?: ReactNode
}

export interface RegisterInvestigationProps<D extends RegisterDetail> extends RegisterTabProps<D> {
  kit: DefectRegisterKit<D>
  parts: InvestigationParts
}

export function RegisterInvestigationTab<D extends RegisterDetail>({ kit, detail, edit, parts: { sectionTitle, itemBadge } }: RegisterInvestigationProps<D>) {
  const status = kit.statuses.item
  const items = detail.investigation_items
  const sections: string[] = []
  for (const i of items) if (!sections.includes(i.section)) sections.push(i.section)
  const setItem = (id: string, patch: Partial<InvestigationItem>) =>
    edit((d) => ({ ...d, investigation_items: d.investigation_items.map((i) => (i.id === id ? { ...i, ...patch, updated_at: new Date().toISOString() } : i)) }))

  return (
    <div className="space-y-4" data-testid={`${kit.mark}-investigation`}>
      <div>
        <h2 className="text-xl font-semibold">Investigation checklist</h2>
        <p className="text-sm text-muted-foreground">{items.length ? `${items.filter(itemDone).length} of ${items.length} items complete` : 'Run defect detection or import context to populate checklist items.'}</p>
      </div>
      {items.length === 0 && <p className="rounded-md border border-dashed p-4 text-sm">No investigation items yet. Import matter context or run defect detection to populate the checklist.</p>}
      {sections.map((section) => {
        const group = items.filter((i) => i.section === section).sort((a, b) => a.sort_order - b.sort_order)
        return (
          <Card key={section} data-testid={`${kit.mark}-section`}>
            <CardHeader>{sectionTitle(section, group.filter(itemDone).length, group.length)}</CardHeader>
            <CardContent className="space-y-3">
              {group.map((i) => (
                <div key={i.id} className="grid gap-2 border-b pb-3 md:grid-cols-[1fr_12rem]" data-testid={`${kit.mark}-item`}>
                  <div className="space-y-1">
                    <p className="flex items-center gap-2 text-sm font-medium"><StatusIcon status={i.status} /><span id={`${kit.mark}-item-${i.id}`}>{i.title}</span>{itemBadge}</p>
                    <Textarea aria-label={`Notes for ${i.title}`} rows={2} placeholder="Investigation notes…" value={i.notes ?? ''} onChange={(ev) => setItem(i.id, { notes: ev.target.value || null })} />
                  </div>
                  <Select aria-label={`Status of ${i.title}`} value={status.shown(i.status)} onChange={(ev) => setItem(i.id, { status: status.stored(ev.target.value) })}>
                    {status.options.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                  </Select>
                </div>
              ))}
            </CardContent>
          </Card>
        )
      })}
    </div>
  )
}
