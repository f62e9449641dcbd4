// The matter's search results: their status, dates, findings and notes.
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import type { RotSearchResult } from './api'
import { Field } from './Cards'
import { linkedItemLabel, missingStandardSearches, searchStatuses, searchStatusLabel, searchTypeLabel } from './model'
import { useRot } from './RotContext'

export default function SearchesTab() {
  const { detail, updateDetail } = useRot()
  if (!detail) return null
  const results = detail.search_results
  const received = results.filter((s) => s.status === 'received').length
  const outstanding = results.filter((s) => s.status === 'pending').length
  const addStandard = () => updateDetail((d) => ({ ...d, search_results: [...d.search_results, ...missingStandardSearches(d.search_results)] }))
  const change = (id: string, patch: Partial<RotSearchResult>) =>
    updateDetail((d) => ({ ...d, search_results: d.search_results.map((s) => (s.id === id ? { ...s, ...patch } : s)) }))
  const addButton = <Button variant="outline" onClick={addStandard}>Add standard searches</Button>
  return (
    <div className="space-y-4" data-testid="rot-searches">
      <div className="flex flex-col gap-2 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Search results</h2>
          <p className="text-sm text-muted-foreground">{received} received · {outstanding} outstanding</p>
        </div>
        {results.length > 0 && addButton}
      </div>
      {results.length === 0 ? (
        <div className="space-y-3 rounded-md border border-dashed p-6 text-sm">
          <p className="text-muted-foreground">No search results tracked yet.</p>
          {addButton}
        </div>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {results.map((s) => {
            const id = `rot-search-${s.id}`
            return (
              <Card key={s.id} data-testid="rot-search">
                <CardHeader className="gap-1 p-4">
                  <CardTitle className="text-base">{s.title}</CardTitle>
                  <p className="text-xs text-muted-foreground">{searchTypeLabel(s.search_type)}</p>
                  <p className="flex flex-wrap gap-1" data-testid="rot-search-links">
                    {s.linked_item_keys.map((k) => {
                      const text = detail.checklist_items.find((i) => i.key === k)?.text
                      return <Badge key={k} variant="outline" title={text}>{linkedItemLabel(k, detail.checklist_items)}</Badge>
                    })}
                  </p>
                </CardHeader>
                <CardContent className="space-y-3 p-4 pt-0">
                  <Field id={`${id}-status`} label="Status">
                    <Select id={`${id}-status`} value={s.status} onChange={(e) => change(s.id, { status: e.target.value })}>
                      {!searchStatuses.some(([v]) => v === s.status) && <option value={s.status}>{searchStatusLabel(s.status)}</option>}
                      {searchStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                    </Select>
                  </Field>
                  {s.status === 'received' && (
                    <Field id={`${id}-received`} label="Received date">
                      <DateInput id={`${id}-received`} value={s.received_date ?? ''} onChange={(e) => change(s.id, { received_date: e.target.value })} />
                    </Field>
                  )}
                  <Field id={`${id}-summary`} label="Summary">
                    <Textarea id={`${id}-summary`} rows={2} placeholder="Key findings from search result…" value={s.result_summary ?? ''} onChange={(e) => change(s.id, { result_summary: e.target.value })} />
                  </Field>
                  <Field id={`${id}-notes`} label="Notes">
                    <Textarea id={`${id}-notes`} rows={2} value={s.notes ?? ''} onChange={(e) => change(s.id, { notes: e.target.value })} />
                  </Field>
                </CardContent>
              </Card>
            )
          })}
        </div>
      )}
    </div>
  )
}
