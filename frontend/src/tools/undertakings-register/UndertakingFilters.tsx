// The practice register's filters: search, due window, status, category,
// the chase flag and, for the master, the fee earner. Each change hands the
// whole filter back.
import { Card, CardContent } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import type { RegisterFilter } from './api'
import { undertakingStatusLabels } from './model'

export function UndertakingFilters({ filters, onChange, showProfileFilter, profileOptions }: {
  filters: RegisterFilter
  onChange: (f: RegisterFilter) => void
  showProfileFilter: boolean
  profileOptions: Array<{ id: string; name: string }>
}) {
  const set = (patch: Partial<RegisterFilter>) => onChange({ ...filters, ...patch })
  return (
    <Card>
      <CardContent className="grid gap-3 pt-4 sm:grid-cols-3 2xl:grid-cols-6" data-testid="ur-filters">
        <Field id="ur-f-search" label="Search"><Input id="ur-f-search" placeholder="Matter, counterparty, title…" value={filters.search ?? ''} onChange={(e) => set({ search: e.target.value || null })} /></Field>
        <Field id="ur-f-from" label="Due from"><DateInput id="ur-f-from" value={filters.due_after ?? ''} onChange={(e) => set({ due_after: e.target.value || null, overdue: null })} /></Field>
        <Field id="ur-f-to" label="Due to"><DateInput id="ur-f-to" value={filters.due_before ?? ''} onChange={(e) => set({ due_before: e.target.value || null, overdue: null })} /></Field>
        <Field id="ur-f-status" label="Status">
          <Select id="ur-f-status" value={filters.status ?? ''} onChange={(e) => set({ status: e.target.value || null, statuses: null, overdue: null })}>
            <option value="">All statuses</option>
            {undertakingStatusLabels.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
          </Select>
        </Field>
        <Field id="ur-f-category" label="Category"><Input id="ur-f-category" placeholder="e.g. mortgage" value={filters.category ?? ''} onChange={(e) => set({ category: e.target.value || null })} /></Field>
        <Field id="ur-f-chase" label="Chase">
          <Select id="ur-f-chase" value={filters.chase_required === null ? '' : filters.chase_required ? 'yes' : 'no'} onChange={(e) => set({ chase_required: e.target.value === '' ? null : e.target.value === 'yes' })}>
            <option value="">All</option><option value="yes">Chase required</option><option value="no">No chase flag</option>
          </Select>
        </Field>
        {showProfileFilter && (
          <Field id="ur-f-earner" label="Fee earner">
            <Select id="ur-f-earner" value={filters.profile_id ?? ''} onChange={(e) => set({ profile_id: e.target.value || null })}>
              <option value="">All fee earners</option>
              {profileOptions.map((p) => <option key={p.id} value={p.id}>{p.name}</option>)}
            </Select>
          </Field>
        )}
      </CardContent>
    </Card>
  )
}
