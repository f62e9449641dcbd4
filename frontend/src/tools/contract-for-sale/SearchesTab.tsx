// The pre-contract checklist of searches and requisitions: each item's
// status and notes, saved with the contract.
import { useState } from 'react'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Label, Select, Textarea } from '../../components/ui/input'
import { codeLabel } from '../../lib/codeLabel'
import type { MatterPayload, SearchItem } from './api'
import { groupByCategory, markAllComplete, searchCounts, searchFilters, searchStatuses, type EditContract } from './rules'

type Filter = (typeof searchFilters)[number][0]

export default function SearchesTab({ data, edit }: { data: MatterPayload; edit: EditContract }) {
  const [filter, setFilter] = useState<Filter>('all')
  const counts = searchCounts(data.searches)
  const setItem = (id: string, patch: Partial<SearchItem>) =>
    edit((d) => ({ ...d, searches: d.searches.map((s) => (s.id === id ? { ...s, ...patch } : s)) }))
  const shown = data.searches.filter((s) => filter === 'all' || s.status === filter)
  return (
    <div className="space-y-4" data-testid="contract-searches">
      <div className="flex flex-col gap-2 sm:flex-row sm:items-start sm:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Searches &amp; Requisitions</h2>
          <p className="text-sm text-muted-foreground">Track standard Irish conveyancing searches</p>
        </div>
        <Button variant="outline" onClick={() => edit(markAllComplete)}>Mark all complete</Button>
      </div>
      <div className="flex flex-wrap items-end gap-3">
        <div className="flex flex-wrap gap-2" data-testid="contract-search-badges">
          <Badge variant="secondary">{counts.pending} outstanding</Badge>
          <Badge variant="outline">{counts.complete} complete</Badge>
          <Badge variant="outline">{counts.na} N/A</Badge>
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor="cfs-search-filter">Show</Label>
          <Select id="cfs-search-filter" className="w-48" value={filter} onChange={(e) => setFilter(e.target.value as Filter)}>
            {searchFilters.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
          </Select>
        </div>
      </div>
      {groupByCategory(shown).map(([category, items]) => (
        <Card key={category}>
          <CardHeader><CardTitle className="text-base">{codeLabel(category)}</CardTitle></CardHeader>
          <CardContent className="space-y-3">
            {items.map((s) => (
              <div key={s.id} className="grid gap-2 rounded-md border p-3 md:grid-cols-[1fr_12rem]" data-testid="contract-search-item">
                <div>
                  <p className="font-medium">{s.title}</p>
                  {s.description && <p className="text-sm text-muted-foreground">{s.description}</p>}
                </div>
                <Field id={`cfs-search-${s.id}-status`} label={<span className="sr-only">Status of {s.title}</span>}>
                  <Select id={`cfs-search-${s.id}-status`} value={s.status} onChange={(e) => setItem(s.id, { status: e.target.value })}>
                    {searchStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                    {!searchStatuses.some(([v]) => v === s.status) && <option value={s.status}>{s.status}</option>}
                  </Select>
                </Field>
                <Field id={`cfs-search-${s.id}-notes`} label="Notes" className="md:col-span-2">
                  <Textarea id={`cfs-search-${s.id}-notes`} aria-label={`Notes for ${s.title}`} rows={2} value={s.notes} placeholder="Add notes for this item…" onChange={(e) => setItem(s.id, { notes: e.target.value })} />
                </Field>
              </div>
            ))}
          </CardContent>
        </Card>
      ))}
    </div>
  )
}
