// The checklist: visible requisitions grouped by section, each with its
// status, reply, notes and a chase; custom requisitions can be added.
import { useState } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { HelpCircle } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Input, Select, Textarea } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { rotApi, type ItemStatus, type RotChecklistItem } from './api'
import { Field, ProgressCard, RiskBadge } from './Cards'
import { capitalise, changeItemAt, chaseMethods, chaseNotes, customItem, groupBySection, helpTexts, isCustomItem, itemPlaces, itemStatusColour, itemStatuses, sectionLabel, sectionLabels } from './model'
import { fixedToast, useRot } from './RotContext'
import { EvaluationReadFailed } from '../../components/tool/EvaluationReadFailed'

export default function ChecklistTab() {
  const rot = useRot()
  const { detail, evaluation, updateDetail } = rot
  const [adding, setAdding] = useState(false)
  const [chasing, setChasing] = useState<RotChecklistItem | null>(null)
  if (!detail) return null
  const visible = detail.checklist_items.filter((i) => i.visible)
  const groups = groupBySection(detail.checklist_items)
  const places = itemPlaces(detail.checklist_items)
  const change = (at: number, patch: Partial<RotChecklistItem>) =>
    updateDetail((d) => ({ ...d, checklist_items: changeItemAt(d.checklist_items, at, patch) }))

  return (
    <div className="space-y-4" data-testid="rot-checklist">
      <div className="flex flex-col gap-2 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Requisitions checklist</h2>
          <p className="text-sm text-muted-foreground">{detail.meta.mode === 'full' ? 'Full mode' : 'Quick mode'} · {visible.length} visible items</p>
        </div>
        <Button onClick={() => setAdding(true)}>Add custom requisition</Button>
      </div>
      <ProgressCard evaluation={evaluation} />
      <EvaluationReadFailed read={rot} what="The requisitions' progress, blockers and risks" testId="rot-evaluation-unread" withReason={false} />
      {visible.length === 0 ? (
        <p className="rounded-md border border-dashed p-6 text-sm text-muted-foreground">No checklist items yet. Save the matter or switch mode on the overview to load the catalog.</p>
      ) : (
        groups.map(([section, items]) => <SectionPanel key={section} section={section} items={items} places={places} simple={detail.meta.simple_view} change={change} onChase={setChasing} />)
      )}
      <AddCustomDialog open={adding} onOpenChange={setAdding} onAdd={(section, text) => updateDetail((d) => ({ ...d, checklist_items: [...d.checklist_items, customItem(section, text)] }))} />
      <ChaseDialog item={chasing} onClose={() => setChasing(null)} />
    </div>
  )
}

function SectionPanel({ section, items, places, simple, change, onChase }: {
  section: string; items: RotChecklistItem[]; places: Map<RotChecklistItem, number>; simple: boolean
  change: (at: number, patch: Partial<RotChecklistItem>) => void; onChase: (i: RotChecklistItem) => void
}) {
  const pending = items.filter((i) => i.status === 'pending').length
  const answered = items.filter((i) => i.status === 'answered').length
  return (
    <details open className="rounded-lg border bg-card" data-testid="rot-section">
      <summary className="flex cursor-pointer flex-wrap items-center gap-2 p-4 font-medium focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
        <span>{sectionLabel(section)}</span>
        <Badge variant="outline">{items.length} items</Badge>
        {pending > 0 && <Badge variant="secondary">{pending} pending</Badge>}
        {answered > 0 && <Badge variant="secondary">{answered} answered</Badge>}
      </summary>
      <div className="space-y-3 p-4 pt-0">
        {items.map((i) => {
          const at = places.get(i) ?? -1
          return <ItemRow key={`${at}:${i.key}`} item={i} at={at} simple={simple} change={(patch) => change(at, patch)} onChase={onChase} />
        })}
      </div>
    </details>
  )
}

function ItemRow({ item, at, simple, change, onChase }: { item: RotChecklistItem; at: number; simple: boolean; change: (patch: Partial<RotChecklistItem>) => void; onChase: (i: RotChecklistItem) => void }) {
  const help = !isCustomItem(item) ? helpTexts[item.key] : undefined
  const id = `rot-item-${at}`
  return (
    <Card data-testid="rot-item" data-key={item.key}>
      <CardHeader className="gap-2 p-4">
        <div className="flex flex-wrap items-start gap-2">
          <p className={cn('flex-1', simple ? 'text-lg' : 'text-sm')}>{item.text}</p>
          {isCustomItem(item) && <Badge variant="secondary">Custom</Badge>}
          {help && <span role="img" title={help} aria-label={help}><HelpCircle aria-hidden="true" className="size-4 text-muted-foreground" /></span>}
          <RiskBadge level={item.risk_level} suffix=" risk" />
        </div>
      </CardHeader>
      <CardContent className="grid gap-3 p-4 pt-0 md:grid-cols-2">
        <Field id={`${id}-status`} label="Status">
          <Select id={`${id}-status`} className={itemStatusColour[item.status]} value={item.status} onChange={(e) => change({ status: e.target.value as ItemStatus })}>
            {itemStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
          </Select>
        </Field>
        {(item.status === 'answered' || item.status === 'raised') && (
          <Field id={`${id}-reply`} label="Vendor reply">
            <Textarea id={`${id}-reply`} rows={simple ? 5 : 3} placeholder="Enter vendor's reply…" value={item.reply_text ?? ''} onChange={(e) => change({ reply_text: e.target.value })} />
          </Field>
        )}
        {/* The notes are free text, shown as written: a requisition raised from the title defects register notes the defect's key there, so it can be traced back to the register row. */}
        <Field id={`${id}-notes`} label="Notes">
          <Textarea id={`${id}-notes`} data-verbatim rows={2} placeholder="Internal notes…" value={item.notes ?? ''} onChange={(e) => change({ notes: e.target.value })} />
        </Field>
        {item.status === 'pending' && (
          <div className="flex items-end"><Button variant="outline" size="sm" aria-label={`Log chase: ${item.text}`} onClick={() => onChase(item)}>Log chase</Button></div>
        )}
      </CardContent>
    </Card>
  )
}

function AddCustomDialog({ open, onOpenChange, onAdd }: { open: boolean; onOpenChange: (v: boolean) => void; onAdd: (section: string, text: string) => void }) {
  const [section, setSection] = useState('general')
  const [text, setText] = useState('')
  const close = () => { setText(''); setSection('general'); onOpenChange(false) }
  return (
    <Dialog open={open} onOpenChange={(v) => (v ? onOpenChange(true) : close())}>
      <DialogContent>
        <DialogHeader><DialogTitle>Add custom requisition</DialogTitle><DialogDescription>A requisition of your own, added to the checklist.</DialogDescription></DialogHeader>
        <Field id="rot-custom-section" label="Section">
          <Select id="rot-custom-section" value={section} onChange={(e) => setSection(e.target.value)}>
            {Object.entries(sectionLabels).map(([k, l]) => <option key={k} value={k}>{l}</option>)}
          </Select>
        </Field>
        <Field id="rot-custom-text" label="Requisition text">
          <Textarea id="rot-custom-text" rows={4} placeholder="Enter the requisition wording…" value={text} onChange={(e) => setText(e.target.value)} />
        </Field>
        <DialogFooter>
          <Button variant="outline" onClick={close}>Cancel</Button>
          <Button disabled={!text.trim()} onClick={() => { onAdd(section, text); close() }}>Add</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function ChaseDialog({ item, onClose }: { item: RotChecklistItem | null; onClose: () => void }) {
  const { matterId } = useRot()
  const queryClient = useQueryClient()
  const [method, setMethod] = useState<string>('email')
  const [sentTo, setSentTo] = useState('')
  const [notes, setNotes] = useState('')
  const [saving, setSaving] = useState(false)
  const reset = () => { setMethod('email'); setSentTo(''); setNotes('') }
  async function save() {
    if (!item) return
    setSaving(true)
    try {
      const typed = chaseNotes(item, notes)
      await rotApi.logChase({ matterId, chaseType: method, notes: typed || null, sentTo: sentTo.trim() || null, sentAt: new Date().toISOString() })
      reset()
      onClose()
      await queryClient.invalidateQueries({ queryKey: ['rot-chase', matterId] })
      toast.success('Chase logged')
    } catch (err) {
      fixedToast('Failed to log chase', err)
    } finally {
      setSaving(false)
    }
  }
  return (
    <Dialog open={!!item} onOpenChange={(v) => { if (!v) onClose() }}>
      <DialogContent>
        <DialogHeader><DialogTitle>Log chase</DialogTitle><DialogDescription>{item?.text}</DialogDescription></DialogHeader>
        <Field id="rot-chase-method" label="Method">
          <Select id="rot-chase-method" value={method} onChange={(e) => setMethod(e.target.value)}>
            {chaseMethods.map((m) => <option key={m} value={m}>{capitalise(m)}</option>)}
          </Select>
        </Field>
        <Field id="rot-chase-to" label="Sent to">
          <Input id="rot-chase-to" placeholder="Recipient name or email" value={sentTo} onChange={(e) => setSentTo(e.target.value)} />
        </Field>
        <Field id="rot-chase-notes" label="Notes">
          <Textarea id="rot-chase-notes" rows={3} placeholder="Chase details…" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>Cancel</Button>
          <Button disabled={saving} onClick={() => void save()}>{saving ? 'Saving…' : 'Save chase'}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
