// Signing the will: the attestation rules and the execution checklist.
import { Badge } from '../ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Select } from '../ui/input'
import { DateInput } from '../ui/dateInput'
import type { ExecutionChecklistItem, ExecutionStepStatus } from './records'
import { withExecutionStatus } from '../tool/executionStep'
import { checklistComplete, executionStatusOptions, matterTexts, optionalText } from './model'
import { useDraftTool, useWd } from './DraftContext'

const attestation = [
  'Testator must have testamentary capacity at the time of signing.',
  'Two witnesses must see the testator sign (or acknowledge signature).',
  'Each witness must sign in the presence of the testator.',
  'Witnesses should be over 18 and ideally independent of the estate.',
  'Do not attach anything to the will with pins or staples.',
]

export default function ExecutionTab() {
  const { detail, updateDetail } = useWd()
  const tool = useDraftTool()
  if (!detail) return null
  const items = detail.execution_checklist
  const { done, percent } = checklistComplete(items)
  // Steps go by place: a stored list may name one key twice, and an edit of
  // one such step must leave the other as it was.
  const set = (at: number, change: Partial<ExecutionChecklistItem>) =>
    updateDetail((d) => ({ ...d, execution_checklist: d.execution_checklist.map((i, n) => (n === at ? { ...i, ...change } : i)) }))
  const setStatus = (at: number, status: ExecutionStepStatus) =>
    updateDetail((d) => ({ ...d, execution_checklist: d.execution_checklist.map((i, n) => (n === at ? withExecutionStatus(i, status) : i)) }))
  return (
    <div className="space-y-4" data-testid="wd-execution">
      <div>
        <h2 className="text-xl font-semibold">Will execution</h2>
        <p className="text-sm text-muted-foreground">Irish will attestation requires the testator to sign in the presence of two witnesses who are present at the same time, per section 78 Succession Act 1965. Witnesses must not be beneficiaries or spouses of beneficiaries.</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Attestation requirements</CardTitle></CardHeader>
        <CardContent><ul className="list-disc space-y-1 pl-4 text-sm">{attestation.map((a) => <li key={a}>{a}</li>)}</ul></CardContent>
      </Card>
      <Card>
        <CardHeader className="flex flex-row items-center justify-between space-y-0">
          <CardTitle className="text-base">Execution checklist</CardTitle>
          <div className="flex items-center gap-2 text-sm">
            <span data-testid="wd-execution-count">{done} of {items.length} steps complete</span>
            <Badge variant={done === items.length && items.length > 0 ? 'default' : 'outline'}>{percent}%</Badge>
          </div>
        </CardHeader>
        <CardContent className="space-y-3">
          {items.length === 0 && <p className="text-sm text-muted-foreground">{matterTexts(tool.matterWord).noExecutionSteps}</p>}
          {items.map((item, i) => (
            // A stored list may hold one key twice; each step keeps a row of its own.
            <div key={`${i}-${item.key}`} className="grid gap-3 rounded-md border p-3 md:grid-cols-4" data-testid="wd-execution-item">
              <Field id={`wd-exec-${i}-status`} label={item.label}>
                <Select id={`wd-exec-${i}-status`} value={item.status} onChange={(e) => setStatus(i, e.target.value as ExecutionStepStatus)}>
                  {executionStatusOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
                </Select>
              </Field>
              <Field id={`wd-exec-${i}-party`} label="Responsible party">
                <Input id={`wd-exec-${i}-party`} value={item.responsible_party ?? ''} placeholder="e.g. Vendor solicitor" onChange={(e) => set(i, { responsible_party: optionalText(e.target.value) })} />
              </Field>
              <Field id={`wd-exec-${i}-date`} label="Completed date">
                <DateInput id={`wd-exec-${i}-date`} value={item.completed_at ?? ''} onChange={(e) => set(i, { completed_at: optionalText(e.target.value) })} />
              </Field>
              <Field id={`wd-exec-${i}-notes`} label="Notes">
                <Input id={`wd-exec-${i}-notes`} value={item.notes ?? ''} onChange={(e) => set(i, { notes: optionalText(e.target.value) })} />
              </Field>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}
