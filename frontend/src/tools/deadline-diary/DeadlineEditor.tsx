// One deadline's fields. An automatic deadline keeps the title and due date
// of its source record: those two are read-only here.
import { Badge } from '../../components/ui/badge'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { TimeInput } from '../../components/ui/timeInput'
import { toolLabel } from '../../lib/tools'
import type { Deadline } from './api'
import { diaryCategoryLabels, deadlineRiskLevel, priorities, sourceLabel, statuses } from './model'
import { RiskLevelBadge, SwitchRow } from './Pieces'

export function DeadlineEditor({ value, onChange }: { value: Deadline; onChange: (d: Deadline) => void }) {
  const auto = value.source_type === 'auto'
  const set = (patch: Partial<Deadline>) => onChange({ ...value, ...patch, updated_at: new Date().toISOString() })
  const opt = (v: string) => (v === '' ? null : v)
  const cats = diaryCategoryLabels.some(([k]) => k === value.category) ? diaryCategoryLabels : [...diaryCategoryLabels, [value.category, value.category.replace(/_/g, ' ')] as [string, string]]
  return (
    <div className="space-y-3" data-testid="dd-editor">
      <div className="flex flex-wrap items-center gap-1">
        <RiskLevelBadge risk={deadlineRiskLevel(value)} />
        {value.source_type !== 'manual' && <Badge variant="secondary">{sourceLabel(value.source_type)}</Badge>}
        {value.is_critical_path && <Badge variant="destructive">Critical path</Badge>}
        {value.source_tool !== 'manual' && <span className="text-xs text-muted-foreground">Source: {toolLabel(value.source_tool)}</span>}
      </div>
      {auto && <p className="rounded-md border border-amber-300 bg-amber-50 p-2 text-xs text-amber-900">This deadline was auto-synced from another tool. Title and due date cannot be edited here — update the source record and re-sync.</p>}
      <Field id="dd-title" label="Title">
        <Input id="dd-title" placeholder="e.g. Lodge stamp duty return" disabled={auto} value={value.title} onChange={(e) => set({ title: e.target.value })} />
      </Field>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field id="dd-due" label="Due date">
          <DateInput id="dd-due" disabled={auto} value={value.due_date ?? ''} onChange={(e) => set({ due_date: opt(e.target.value) })} />
        </Field>
        <Field id="dd-time" label="Due time">
          <TimeInput id="dd-time" value={value.due_time ?? ''} onChange={(e) => set({ due_time: opt(e.target.value) })} />
        </Field>
        <Field id="dd-status" label="Status">
          <Select id="dd-status" value={value.status} onChange={(e) => set({ status: e.target.value as Deadline['status'] })}>
            {statuses.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
          </Select>
        </Field>
        <Field id="dd-priority" label="Priority">
          <Select id="dd-priority" value={value.priority} onChange={(e) => set({ priority: e.target.value as Deadline['priority'] })}>
            {priorities.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
          </Select>
        </Field>
        <Field id="dd-category" label="Category">
          <Select id="dd-category" value={value.category} onChange={(e) => set({ category: e.target.value })}>
            {cats.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
          </Select>
        </Field>
        <Field id="dd-visibility" label="Visibility">
          <Select id="dd-visibility" value={value.visibility} onChange={(e) => set({ visibility: e.target.value })}>
            <option value="internal">Internal</option><option value="client">Client</option>
          </Select>
        </Field>
      </div>
      <SwitchRow id="dd-critical" label="On critical path" checked={value.is_critical_path} onChange={(v) => set({ is_critical_path: v })} />
      <Field id="dd-description" label="Description">
        <Textarea id="dd-description" rows={3} placeholder="Additional notes or context…" value={value.description} onChange={(e) => set({ description: e.target.value })} />
      </Field>
      {value.status === 'postponed' && (
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="dd-postponed-to" label="Postponed to">
            <DateInput id="dd-postponed-to" value={value.postponed_to ?? ''} onChange={(e) => set({ postponed_to: opt(e.target.value) })} />
          </Field>
          <Field id="dd-postpone-reason" label="Postpone reason">
            <Input id="dd-postpone-reason" value={value.postpone_reason ?? ''} onChange={(e) => set({ postpone_reason: opt(e.target.value) })} />
          </Field>
        </div>
      )}
    </div>
  )
}
