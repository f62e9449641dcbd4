// The special conditions: the firm's library to choose from (and to add the
// firm's own conditions to), the conditions chosen for this contract in the
// order it prints them (dragged, or moved with the arrow buttons), and the
// free text.
import { blankAsNull } from '../../lib/blankAsNull'
import { useState } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { ArrowDown, ArrowUp, GripVertical, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { SearchInput } from '../../components/common'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../components/ui/dialog'
import { Field, Input, Textarea } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import * as cfs from './api'
import type { CfsSpecialCondition, MatterPayload } from './api'
import { contractKeys, useLibrary } from './queries'
import { addCondition, conditionCategoryLabel, matchesSearch, moveCondition, removeCondition, type EditContract } from './rules'

interface Draft {
  id: string | null
  title: string
  category: string
  text: string
}

export default function ConditionsTab({ data, edit }: { data: MatterPayload; edit: EditContract }) {
  const queryClient = useQueryClient()
  const library = useLibrary()
  const [search, setSearch] = useState('')
  const [draft, setDraft] = useState<Draft | null>(null)
  const [saving, setSaving] = useState(false)
  const [dragging, setDragging] = useState<number | null>(null)
  const selected = data.specialConditions.selected

  const add = (c: CfsSpecialCondition) => {
    const next = addCondition(selected, c)
    if (!next) {
      toast.info('Already selected')
      return
    }
    edit((d) => ({ ...d, specialConditions: { ...d.specialConditions, selected: addCondition(d.specialConditions.selected, c) ?? d.specialConditions.selected } }))
    toast.success('Condition added')
  }
  const setSelected = (update: (s: MatterPayload['specialConditions']['selected']) => MatterPayload['specialConditions']['selected']) =>
    edit((d) => ({ ...d, specialConditions: { ...d.specialConditions, selected: update(d.specialConditions.selected) } }))

  async function saveDraft() {
    if (!draft) return
    setSaving(true)
    try {
      const saved = await cfs.upsertSpecialCondition({ id: draft.id, title: draft.title, bodyText: draft.text, category: blankAsNull(draft.category) })
      await queryClient.invalidateQueries({ queryKey: contractKeys.library })
      setDraft(null)
      add(saved)
    } catch (err) {
      toast.error(errorText(err, 'Failed to save condition'))
    } finally {
      setSaving(false)
    }
  }

  const shown = (library.data ?? []).filter((c) => matchesSearch(c, search))
  return (
    <div className="space-y-4" data-testid="contract-conditions">
      <div className="flex flex-col gap-2 sm:flex-row sm:items-start sm:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Special Conditions</h2>
          <p className="text-sm text-muted-foreground">Select and order conditions for the contract</p>
        </div>
        <Button onClick={() => setDraft({ id: null, title: '', category: '', text: '' })}>New custom condition</Button>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Card data-testid="contract-library-card">
          <CardHeader><CardTitle className="text-base">Library</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            {/* A library that could not be read must not pass for a firm with no conditions. */}
            {library.isError && <StatusReadFailed what="The conditions library" query={library} testId="contract-library-failed" />}
            <SearchInput value={search} onChange={setSearch} placeholder="Search conditions…" label="Search conditions" />
            <ul className="space-y-2" data-testid="contract-library">
              {shown.map((c) => (
                <li key={c.id} className="rounded-md border p-3 text-sm" data-testid="contract-library-item">
                  <div className="flex items-start justify-between gap-2">
                    <div className="min-w-0">
                      <p className="font-medium">{c.title} {c.isSystem && <Badge variant="secondary">System</Badge>}</p>
                      {c.category && <p className="text-xs text-muted-foreground" data-testid="contract-library-category">{conditionCategoryLabel(c.category)}</p>}
                      <p className="line-clamp-2 text-muted-foreground">{c.bodyText}</p>
                    </div>
                    <div className="flex shrink-0 gap-1">
                      {!c.isSystem && <Button size="sm" variant="ghost" aria-label={`Edit ${c.title}`} onClick={() => setDraft({ id: c.id, title: c.title, category: c.category ?? '', text: c.bodyText })}>Edit</Button>}
                      <Button size="sm" variant="outline" aria-label={`Add ${c.title}`} onClick={() => add(c)}>Add</Button>
                    </div>
                  </div>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
        <div className="space-y-4">
          <Card>
            <CardHeader><CardTitle className="text-base">Selected for this matter ({selected.length})</CardTitle></CardHeader>
            <CardContent>
              {selected.length === 0 ? (
                <p className="text-sm text-muted-foreground">No conditions selected. Add from the library.</p>
              ) : (
                <ol className="space-y-2" data-testid="contract-selected">
                  {selected.map((c, i) => (
                    <li
                      // By place: a stored list may hold two conditions alike, order and all.
                      key={`${i}-${c.conditionId ?? c.title}`}
                      draggable
                      onDragStart={(e) => { setDragging(i); e.dataTransfer.effectAllowed = 'move'; e.dataTransfer.setData('text/plain', String(i)) }}
                      onDragOver={(e) => { e.preventDefault(); e.dataTransfer.dropEffect = 'move' }}
                      onDrop={(e) => {
                        e.preventDefault()
                        const from = dragging ?? Number(e.dataTransfer.getData('text/plain'))
                        setDragging(null)
                        setSelected((s) => moveCondition(s, from, i))
                      }}
                      onDragEnd={() => setDragging(null)}
                      className="flex items-start gap-2 rounded-md border bg-background p-3 text-sm"
                      data-testid="contract-selected-item"
                    >
                      <GripVertical aria-hidden="true" className="mt-0.5 size-4 shrink-0 cursor-grab text-muted-foreground" />
                      <div className="min-w-0 flex-1">
                        <p className="font-medium">{i + 1}. {c.title}</p>
                        <p className="line-clamp-2 text-muted-foreground">{c.text}</p>
                      </div>
                      <div className="flex shrink-0">
                        <Button size="icon" variant="ghost" aria-label={`Move ${c.title} up`} disabled={i === 0} onClick={() => setSelected((s) => moveCondition(s, i, i - 1))}><ArrowUp aria-hidden="true" className="size-4" /></Button>
                        <Button size="icon" variant="ghost" aria-label={`Move ${c.title} down`} disabled={i === selected.length - 1} onClick={() => setSelected((s) => moveCondition(s, i, i + 1))}><ArrowDown aria-hidden="true" className="size-4" /></Button>
                        <Button size="icon" variant="ghost" aria-label={`Remove ${c.title}`} onClick={() => setSelected((s) => removeCondition(s, i))}><Trash2 aria-hidden="true" className="size-4" /></Button>
                      </div>
                    </li>
                  ))}
                </ol>
              )}
            </CardContent>
          </Card>
          <Card>
            <CardHeader><CardTitle className="text-base">Free-text special conditions</CardTitle></CardHeader>
            <CardContent className="space-y-2">
              <Textarea id="cfs-free-text" aria-label="Free-text special conditions" rows={5} value={data.specialConditions.freeText} placeholder="Additional bespoke conditions…"
                onChange={(e) => { const freeText = e.target.value; edit((d) => ({ ...d, specialConditions: { ...d.specialConditions, freeText } })) }} />
              <p className="text-xs text-muted-foreground">Supports placeholders: <code>{'{{PROPERTY_ADDRESS}}'}</code>, <code>{'{{COMPLETION_DATE}}'}</code>, <code>{'{{PURCHASE_PRICE}}'}</code></p>
            </CardContent>
          </Card>
        </div>
      </div>

      <Dialog open={draft !== null} onOpenChange={(open) => { if (!open) setDraft(null) }}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{draft?.id ? 'Edit condition' : 'New custom condition'}</DialogTitle>
            <DialogDescription>The firm's own conditions can be added to any contract.</DialogDescription>
          </DialogHeader>
          {draft && (
            <div className="grid gap-3">
              <Field id="cfs-condition-title" label="Title"><Input id="cfs-condition-title" value={draft.title} onChange={(e) => setDraft({ ...draft, title: e.target.value })} /></Field>
              <Field id="cfs-condition-category" label="Category"><Input id="cfs-condition-category" value={draft.category} placeholder="e.g. planning" onChange={(e) => setDraft({ ...draft, category: e.target.value })} /></Field>
              <Field id="cfs-condition-text" label="Condition text"><Textarea id="cfs-condition-text" rows={5} value={draft.text} onChange={(e) => setDraft({ ...draft, text: e.target.value })} /></Field>
            </div>
          )}
          <DialogFooter>
            <Button variant="outline" onClick={() => setDraft(null)}>Cancel</Button>
            <Button disabled={!draft || !draft.title.trim() || !draft.text.trim() || saving} onClick={() => void saveDraft()}>{saving ? 'Saving…' : 'Save'}</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
