// The checklist: one card per search (hidden ones dimmed), status, dates,
// provider and cost, and the files attached to the search.
import { dateIE } from '../../lib/dates'
import { codeLabel } from '../../lib/codeLabel'
import { useState } from 'react'
import { type UseQueryResult, useQueryClient } from '@tanstack/react-query'
import { ChevronDown, ChevronUp, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent } from '../../components/ui/card'
import { Field, Input, Label, Select, Textarea } from '../../components/ui/input'
import { MoneyField } from '../../components/ui/moneyField'
import { FieldProblem, type FieldReading, useTypedField } from '../../components/ui/typedField'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { cn } from '../../lib/cn'
import { errorText } from '../../lib/errorText'
import { chooseFile, sentBytes } from '../../lib/fileChooser'
import * as sdd from './api'
import type { OrderedBy, SddDetail, SddEvaluation, SearchItem, SearchStatus } from './api'
import { sddKeys, useSddAttachments } from './queries'
import { euro, inProgressCount, label, orderedByLabels, searchStatusLabels, withSearchStatus } from './rules'
import { type Edit, EvaluationUnread, ProgressCard } from './parts'
import { wholeNumber } from '../../lib/wholeNumber'
import { useOneAtATime } from '../../lib/useOneAtATime'

export function ChecklistTab({ matterId, detail, evaluation, evaluationRead, edit }: {
  matterId: string; detail: SddDetail; evaluation: SddEvaluation | null; evaluationRead?: UseQueryResult<SddEvaluation>; edit: Edit
}) {
  const { m, n } = inProgressCount(detail.searches)
  const update = (key: string, change: (s: SearchItem) => SearchItem) =>
    edit((d) => ({ ...d, searches: d.searches.map((s) => (s.key === key ? change(s) : s)) }))
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Due diligence checklist</h2>
        <p className="text-sm text-muted-foreground">{detail.meta.mode === 'full' ? 'Full mode' : 'Quick mode'} · {m} of {n} searches in progress</p>
      </div>
      {evaluation ? <ProgressCard evaluation={evaluation} /> : <EvaluationUnread read={evaluationRead} />}
      {detail.searches.length === 0 ? (
        <p className="rounded-md border border-dashed p-6 text-sm">No searches in checklist yet. Save the matter or switch mode to populate the catalog.</p>
      ) : (
        <div className="space-y-3">
          {detail.searches.map((s) => <SearchCard key={s.key} matterId={matterId} search={s} simple={detail.meta.simple_view} onChange={(c) => update(s.key, c)} />)}
        </div>
      )}
    </div>
  )
}

function SearchCard({ matterId, search, simple, onChange }: { matterId: string; search: SearchItem; simple: boolean; onChange: (c: (s: SearchItem) => SearchItem) => void }) {
  const [open, setOpen] = useState(false)
  const id = `sdd-${search.key}`
  const set = (patch: Partial<SearchItem>) => onChange((s) => ({ ...s, ...patch }))
  const text = (field: 'provider' | 'order_reference' | 'result_summary' | 'notes', labelText: string, hint?: string) => (
    <div className="space-y-1">
      <Label htmlFor={`${id}-${field}`}>{labelText}</Label>
      <Input id={`${id}-${field}`} value={search[field] ?? ''} placeholder={hint} onChange={(e) => set({ [field]: e.target.value })} />
    </div>
  )
  const date = (field: 'ordered_date' | 'received_date' | 'reviewed_date', labelText: string) => (
    <div className="space-y-1">
      <Label htmlFor={`${id}-${field}`}>{labelText}</Label>
      <DateInput id={`${id}-${field}`} value={search[field] ?? ''} onChange={(e) => set({ [field]: e.target.value || null })} />
    </div>
  )
  return (
    <Card data-testid="sdd-search-card" data-key={search.key} className={cn(!search.visible && 'opacity-60')}>
      <CardContent className="space-y-3 pt-6">
        <div className="flex flex-col gap-2 md:flex-row md:items-start md:justify-between">
          <div className="sdd-card-text text-sm">
            <p className={cn('font-medium', simple && 'text-lg')}>{search.title}</p>
            {/* Simple view makes these lines larger; it keeps every one of them. */}
            <p className={cn('text-muted-foreground', simple ? 'text-sm' : 'text-xs')}>{codeLabel(search.section)}</p>
            <p className={cn('text-muted-foreground', simple ? 'text-sm' : 'text-xs')}>
              {search.provider && <span>Provider: {search.provider} </span>}
              {search.order_reference && <span>Ref: {search.order_reference} </span>}
              {search.cost_eur !== null && <span>{euro(search.cost_eur)} </span>}
              {search.ordered_by && <span>Ordered by {label(orderedByLabels, search.ordered_by)}</span>}
            </p>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <Badge variant="secondary">{label(searchStatusLabels, search.status)}</Badge>
            {search.reviewed_date && <Badge variant="outline">Reviewed {dateIE(search.reviewed_date)}</Badge>}
            <Select aria-label={`Status of ${search.title}`} className="w-44" value={search.status}
              onChange={(e) => onChange((s) => withSearchStatus(s, e.target.value as SearchStatus))}>
              {searchStatusLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
            <div className="flex items-center gap-2">
              <Switch id={`${id}-visible`} checked={search.visible} onCheckedChange={(v) => set({ visible: v })} />
              <Label htmlFor={`${id}-visible`}>Include in checklist</Label>
            </div>
            <Button variant="ghost" size="icon" aria-expanded={open} aria-label={open ? `Collapse ${search.title}` : `Expand ${search.title}`} onClick={() => setOpen(!open)}>
              {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
            </Button>
          </div>
        </div>
        {open && (
          <div className="grid gap-3 md:grid-cols-2">
            {text('provider', 'Provider', 'e.g. PRA, Search Bureau')}
            {text('order_reference', 'Order reference', 'Provider ref / order no.')}
            {/* Neither figure can be below nothing: a negative one stays in its box, pointed out, and is never sent. */}
            <MoneyField id={`${id}-cost`} label="Cost (EUR)" value={search.cost_eur} onChange={(v) => set({ cost_eur: v })} />
            <DaysField id={`${id}-days`} label="Expected turnaround (days)" value={search.expected_turnaround_days} onChange={(v) => set({ expected_turnaround_days: v })} />
            <div className="space-y-1">
              <Label htmlFor={`${id}-by`}>Ordered by</Label>
              <Select id={`${id}-by`} value={search.ordered_by ?? ''} onChange={(e) => set({ ordered_by: (e.target.value || null) as OrderedBy | null })}>
                <option value="">Select side</option>
                {orderedByLabels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
              </Select>
            </div>
            {date('ordered_date', 'Ordered date')}
            {date('received_date', 'Received date')}
            {date('reviewed_date', 'Reviewed date')}
            <div className="space-y-1 md:col-span-2">
              <Label htmlFor={`${id}-result_summary`}>Result summary</Label>
              <Textarea id={`${id}-result_summary`} value={search.result_summary ?? ''} onChange={(e) => set({ result_summary: e.target.value })} />
            </div>
            <div className="md:col-span-2">{text('notes', 'Notes')}</div>
            <div className="md:col-span-2"><Attachments matterId={matterId} searchKey={search.key} /></div>
          </div>
        )}
      </CardContent>
    </Card>
  )
}

// Whole days as the stored figure reads back ("" for none), held within
// what the record stores; a minus sign makes no turnaround, and anything
// else is not yet a number of days.
function readDays(text: string): FieldReading {
  const t = text.trim()
  if (t === '') return { ok: true, value: '' }
  if (/^\d+$/.test(t)) return { ok: true, value: String(wholeNumber(Number(t))) }
  return { ok: false, complete: /^-\d+$/.test(t) }
}

function DaysField({ id, label: labelText, value, onChange }: { id: string; label: string; value: number | null; onChange: (v: number | null) => void }) {
  const field = useTypedField(value === null ? '' : String(value), (v) => v, readDays)
  const problem = field.unreadable('Enter a number of days of zero or more.')
  return (
    <Field id={id} label={labelText}>
      <Input id={id} inputMode="numeric" value={field.text} {...field.marks(problem)}
        onChange={(e) => {
          const r = field.typed(e.target.value)
          if (r.ok) onChange(r.value === '' ? null : Number(r.value))
        }}
        onBlur={() => field.setLeft(true)} />
      <FieldProblem id={field.hintId} problem={problem} />
    </Field>
  )
}

const ATTACH_FILTERS = ['pdf', 'doc', 'docx', 'png', 'jpg', 'jpeg']

function Attachments({ matterId, searchKey }: { matterId: string; searchKey: string }) {
  const queryClient = useQueryClient()
  const list = useSddAttachments(matterId)
  const [archive, setArchive] = useState(true)
  const [busy, setBusy] = useState(false)
  const mine = (list.data ?? []).filter((a) => a.search_key === searchKey)
  const refresh = () => queryClient.invalidateQueries({ queryKey: sddKeys.attachments(matterId) })

  async function attach() {
    setBusy(true)
    try {
      const picked = await chooseFile(ATTACH_FILTERS)
      if (!picked) return
      // A file from a plain browser exists here only once it is filed.
      const content = await sentBytes(picked)
      const filed = archive || content !== null
      await sdd.attachFile(matterId, { sourcePath: picked.path ?? picked.name, searchKey, archiveToDocumentRoom: filed, content })
      await refresh()
      toast.success(filed ? 'File attached and saved to document room' : 'File attached')
    } catch (err) {
      toast.error(errorText(err, 'Failed to attach file'))
    } finally {
      setBusy(false)
    }
  }
  // A double click removes once, never refused a second time after the first.
  const removing = useOneAtATime(async (id: string) => {
    try {
      await sdd.deleteAttachment(id)
      await refresh()
      toast.success('Attachment removed')
    } catch (err) {
      toast.error(errorText(err, 'Failed to remove attachment'))
    }
  })
  const checkId = `sdd-archive-${searchKey}`
  return (
    <div className="space-y-2 rounded-md border p-3">
      <p className="text-sm font-medium">Attachments</p>
      <div className="flex flex-wrap items-center gap-3">
        <Button size="sm" variant="outline" disabled={busy} onClick={() => void attach()}>{busy ? 'Attaching…' : 'Attach file'}</Button>
        <label htmlFor={checkId} className="flex items-center gap-2 text-sm">
          <input id={checkId} type="checkbox" checked={archive} onChange={(e) => setArchive(e.target.checked)} />
          Save to document room
        </label>
      </div>
      {list.isError && !list.data && (
        // Said so rather than shown as a search with no files, which would invite attaching them again.
        <p role="alert" data-testid="sdd-attachments-unread" className="text-sm text-destructive">
          Attachments could not be read: {errorText(list.error, 'Failed to load attachments')}
        </p>
      )}
      {mine.length > 0 && (
        <ul className="space-y-1 text-sm" data-testid="sdd-attachments">
          {mine.map((a) => (
            <li key={a.id} className="flex items-center gap-2">
              <span>{a.file_name}</span>
              {a.matter_file_id && <Badge variant="outline">In document room</Badge>}
              <Button size="icon" variant="ghost" aria-label={`Remove ${a.file_name}`} disabled={removing.busy} onClick={removing.press(a.id)}><Trash2 className="size-4" /></Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}
