// Who declared, witnessed and commissioned one generated declaration: a
// status badge (compact) or the whole form (full). Each form loads its own
// copy; a declaration without a record starts from the blank one, so saving
// it creates the record. A read that fails shows the failure and no form: a
// blank form saved then would write over the stored declarant and witness.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { answerUnlessEdited } from '../../lib/answerUnlessEdited'
import { errorText } from '../../lib/errorText'
import { failToast } from '../../lib/failToast'
import { sdaApi, type CommissionerType, type ExecutionRecord, type ExecutionStatus } from './api'
import { blankExecution, declarationWords, commissionerTypes, dateInputValue, executionStatuses, executionStatusLabel, storedDate } from './rules'

export default function ExecutionForm({ declarationId, compact = false }: { declarationId: string; compact?: boolean }) {
  const [record, setRecord] = useState<ExecutionRecord | null>(null)
  const [failure, setFailure] = useState<string | null>(null)
  const [attempt, setAttempt] = useState(0)
  const [saving, setSaving] = useState(false)
  useEffect(() => {
    let live = true
    setRecord(null)
    setFailure(null)
    sdaApi.getExecution(declarationId)
      .then((r) => { if (live) setRecord(r ?? blankExecution(declarationId)) })
      .catch((err: unknown) => { if (live) setFailure(errorText(err, 'The execution details could not be read.')) })
    return () => { live = false }
  }, [declarationId, attempt])

  if (failure !== null) {
    return (
      <div className="space-y-1 text-sm" role="alert" data-testid={compact ? 'sda-execution-compact' : 'sda-execution'}>
        <p className="text-destructive">Failed to load execution details</p>
        {!compact && <p className="text-muted-foreground">{failure}</p>}
        {!compact && <Button type="button" size="sm" variant="outline" onClick={() => setAttempt((n) => n + 1)}>Try again</Button>}
      </div>
    )
  }
  if (!record) return <p className="text-sm text-muted-foreground">Loading execution details…</p>
  const complete = record.status === 'complete'
  if (compact) {
    return (
      <p className="flex items-center gap-2 text-sm" data-testid="sda-execution-compact">
        <Badge variant={complete ? 'default' : 'outline'}>{executionStatusLabel(record.status)}</Badge>
        {record.declarant_name && <span>{record.declarant_name}</span>}
      </p>
    )
  }

  const id = (name: string) => `sda-x-${declarationId}-${name}`
  const set = <K extends keyof ExecutionRecord>(key: K, value: ExecutionRecord[K]) => setRecord({ ...record, [key]: value })
  const text = (key: keyof ExecutionRecord, label: string) => (
    <Field id={id(key)} label={label}>
      <Input id={id(key)} value={(record[key] as string) ?? ''} onChange={(e) => set(key, e.target.value as never)} />
    </Field>
  )
  const date = (key: 'signed_at' | 'affidavit_sworn_at', label: string) => (
    <Field id={id(key)} label={label}>
      <DateInput id={id(key)} value={dateInputValue(record[key])} onChange={(e) => set(key, storedDate(e.target.value))} />
    </Field>
  )
  async function save() {
    setSaving(true)
    try {
      // What was typed while the save was answering stays: the next save sends it.
      const sent = record!
      const saved = await sdaApi.saveExecution(sent)
      setRecord(answerUnlessEdited<ExecutionRecord | null>(sent, saved))
      toast.success('Execution details saved')
    } catch (err) {
      failToast('Save failed', err, declarationWords.failWording)
    } finally {
      setSaving(false)
    }
  }
  return (
    <section className="space-y-3 rounded-md border p-4" aria-label="Execution & signing" data-testid="sda-execution">
      <div className="flex items-center justify-between gap-2">
        <div>
          <h3 className="font-semibold">Execution &amp; signing</h3>
          <p className="text-sm text-muted-foreground">Track declarant, witness, and commissioner details for this document.</p>
        </div>
        <Badge variant={complete ? 'default' : 'outline'}>{executionStatusLabel(record.status)}</Badge>
      </div>
      <div className="grid gap-3 md:grid-cols-2">
        <Field id={id('status')} label="Status">
          <Select id={id('status')} value={record.status} onChange={(e) => set('status', e.target.value as ExecutionStatus)}>
            {executionStatuses.map((s) => <option key={s.id} value={s.id}>{s.label}</option>)}
          </Select>
        </Field>
        {text('declarant_name', 'Declarant name')}
        {text('declarant_occupation', 'Declarant occupation')}
        {text('declarant_address', 'Declarant address')}
        {text('signed_place', 'Place signed / declared')}
        {date('signed_at', 'Date signed')}
        {text('witness_name', 'Witness name')}
        {text('witness_occupation', 'Witness occupation')}
        {text('witness_address', 'Witness address')}
        {text('commissioner_name', 'Commissioner / solicitor name')}
        <Field id={id('commissioner_type')} label="Commissioner type">
          <Select id={id('commissioner_type')} value={record.commissioner_type} onChange={(e) => set('commissioner_type', e.target.value as CommissionerType)}>
            {commissionerTypes.map((t) => <option key={t.id} value={t.id}>{t.label}</option>)}
          </Select>
        </Field>
        {date('affidavit_sworn_at', 'Affidavit sworn date (if applicable)')}
      </div>
      <Field id={id('notes')} label="Notes">
        <Textarea id={id('notes')} rows={2} value={record.notes} onChange={(e) => set('notes', e.target.value)} />
      </Field>
      <Button type="button" onClick={save} disabled={saving}>{saving ? 'Saving…' : 'Save execution details'}</Button>
    </section>
  )
}
