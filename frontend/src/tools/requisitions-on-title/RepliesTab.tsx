// Recording the vendor's replies, helped by the library of common replies.
import { useState } from 'react'
import { useQuery } from '@tanstack/react-query'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Select, Textarea } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { rotApi, type ItemStatus, type RotChecklistItem } from './api'
import { Field } from './Cards'
import { appendReply, builtInReplies, changeItemAt, groupReplies, itemStatuses, standardQualifiers, truncate } from './model'
import { useRot } from './RotContext'
import { useReadFailureToast } from '../../lib/useReadFailure'

export default function RepliesTab() {
  const { detail, updateDetail } = useRot()
  const [chosen, setChosen] = useState('')
  const [query, setQuery] = useState('')
  const library = useQuery({ queryKey: ['rot-common-replies'], queryFn: () => rotApi.listCommonReplies() })
  // The built-in replies stand in for an empty library, never for one that
  // could not be read: that is said, and nothing is offered in its place.
  useReadFailureToast(library, 'Failed to load common replies', 'fixed')
  if (!detail) return null
  const visible = detail.checklist_items.filter((i) => i.visible)
  const withReply = (i: RotChecklistItem) => i.status === 'answered' || i.status === 'raised' || !!i.reply_text
  const current = visible.find((i) => i.key === chosen) ?? visible.find(withReply) ?? null
  // Said while nothing has a reply yet, even with a requisition chosen to answer.
  const noReplies = !visible.some(withReply)
  const replies = library.isError ? [] : library.data?.length ? library.data : builtInReplies
  // The chosen requisition is the first of its key; an edit goes to it alone.
  const at = current ? detail.checklist_items.indexOf(current) : -1
  const change = (patch: Partial<RotChecklistItem>) =>
    updateDetail((d) => ({ ...d, checklist_items: changeItemAt(d.checklist_items, at, patch) }))
  const add = (text: string, separator: '\n' | ' ') => {
    if (!current) return
    change({ reply_text: appendReply(current.reply_text, text, separator), status: 'answered' })
  }
  const simple = detail.meta.simple_view

  return (
    <div className="space-y-4" data-testid="rot-replies">
      <div>
        <h2 className="text-xl font-semibold">Vendor replies</h2>
        <p className="text-sm text-muted-foreground">Record vendor replies and use the common replies library</p>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Card>
          <CardContent className="space-y-3 pt-6">
            <Field id="rot-reply-item" label="Select requisition">
              <Select id="rot-reply-item" value={current?.key ?? ''} onChange={(e) => setChosen(e.target.value)}>
                <option value="" disabled>Choose a requisition</option>
                {visible.filter((i, n) => visible.findIndex((x) => x.key === i.key) === n).map((i) => <option key={i.key} value={i.key}>{truncate(i.text)}</option>)}
              </Select>
            </Field>
            {current && (
              <>
                <p className={cn(simple ? 'text-lg' : 'text-sm')}>{current.text}</p>
                <Field id="rot-reply-status" label="Status">
                  <Select id="rot-reply-status" value={current.status} onChange={(e) => change({ status: e.target.value as ItemStatus })}>
                    {itemStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                  </Select>
                </Field>
                <Field id="rot-reply-text" label="Vendor reply">
                  <Textarea id="rot-reply-text" rows={simple ? 9 : 6} placeholder="Enter or paste vendor's reply…" value={current.reply_text ?? ''}
                    onChange={(e) => { const reply_text = e.target.value; change(reply_text ? { reply_text, status: 'answered' } : { reply_text }) }} />
                </Field>
              </>
            )}
            {noReplies && <p className="text-sm text-muted-foreground">No replies recorded yet. Select a requisition above or mark items as answered on the checklist.</p>}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Common replies library</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            <Input type="search" aria-label="Search replies" placeholder="Search replies…" value={query} onChange={(e) => setQuery(e.target.value)} />
            <div>
              <p className="mb-1 text-xs font-medium text-muted-foreground">Standard qualifiers</p>
              <div className="flex flex-wrap gap-1">
                {standardQualifiers.map((q) => <Button key={q.id} size="sm" variant="outline" onClick={() => add(q.reply_text, ' ')}>{q.title}</Button>)}
              </div>
            </div>
            {groupReplies(replies, query).map(([category, list]) => (
              <div key={category} className="space-y-2">
                <p className="text-xs font-semibold uppercase text-muted-foreground">{category}</p>
                {list.map((r) => (
                  <div key={r.id} data-testid="rot-common-reply" className="flex items-start justify-between gap-2 rounded-md border p-2 text-sm">
                    <div><p className="font-medium">{r.title}</p><p className="text-muted-foreground">{r.reply_text}</p></div>
                    <Button size="sm" variant="secondary" aria-label={`Insert ${r.title}`} onClick={() => add(r.reply_text, '\n')}>Insert</Button>
                  </div>
                ))}
              </div>
            ))}
          </CardContent>
        </Card>
      </div>
    </div>
  )
}
