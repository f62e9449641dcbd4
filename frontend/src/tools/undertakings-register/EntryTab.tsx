// One undertaking's form on the page's autosave: saved 600 ms after the last
// change (created when it is not stored yet, else updated), and at once when
// the form is left, so the last edit is never dropped. Its save state joins
// the workspace's.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { useNavigate, useSearchParams } from 'react-router-dom'
import { useQuery } from '@tanstack/react-query'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { RichTextEditor } from '../../components/tool/documents'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { useAutosave } from '../../lib/useAutosave'
import { urApi, type Undertaking } from './api'
import { entryPath } from './actions'
import { directionOptions, newUndertaking, priorityOptions, proposedCounterparty, riskOptions, statusLabel, undertakingStatusLabels } from './model'
import { TrafficLightDot } from './UndertakingList'
import { failToast, urKeys, useUr } from './UrContext'

const SAVE_DELAY_MS = 600

export default function EntryTab() {
  const { matterId, detail } = useUr()
  const [params] = useSearchParams()
  const navigate = useNavigate()
  const wanted = params.get('id')
  const stored = useMemo(() => detail?.undertakings.find((u) => u.id === wanted) ?? detail?.undertakings[0] ?? null, [detail, wanted])
  // A new undertaking is an empty form, stored by its autosave once the user
  // types into it: nothing is saved that the user did not enter.
  const [fresh, setFresh] = useState<Undertaking | null>(null)
  const freshStored = !!fresh && !!detail?.undertakings.some((u) => u.id === fresh.id)
  useEffect(() => {
    if (!fresh || !freshStored) return
    navigate(entryPath(matterId, fresh.id))
    setFresh(null)
  }, [fresh, freshStored, matterId, navigate])

  if (!detail) return null

  // "New undertaking" beside a shown one proposes the other side as its
  // counterparty; the empty tab's "Create undertaking" opens a bare form.
  const create = (proposed: string | null = null) => setFresh({ ...newUndertaking(matterId, 'given'), counterparty: proposed })
  const shown = fresh && !freshStored ? fresh : stored

  if (!shown) {
    return (
      <Card>
        <CardHeader><CardTitle className="text-base">New undertaking</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          <p className="text-sm text-muted-foreground">No undertaking selected.</p>
          <Button onClick={() => create()}>Create undertaking</Button>
        </CardContent>
      </Card>
    )
  }
  // Another undertaking is another form: the one left saves its last edit as it goes.
  return <EntryForm key={shown.id} stored={shown} onCreate={() => create(proposedCounterparty(detail, true))} />
}

function EntryForm({ stored, onCreate }: { stored: Undertaking; onCreate: () => void }) {
  const { detail, actor, refreshDetail, setFormStatus } = useUr()
  const templates = useQuery({ queryKey: urKeys.templates, queryFn: urApi.listTemplates })
  // Once this form has created its undertaking, every later save updates it,
  // even while the register read after the create has not brought it in (or
  // failed): an edit typed meanwhile would otherwise create it a second time.
  const created = useRef(false)
  const persist = useCallback(async (u: Undertaking) => {
    const known = created.current || detail?.undertakings.some((x) => x.id === u.id)
    if (known) {
      await urApi.updateUndertaking(u, actor)
    } else {
      await urApi.createUndertaking(u, actor)
      created.current = true
    }
    await refreshDetail(null)
  }, [detail, actor, refreshDetail])
  const onError = useCallback((err: unknown) => failToast('Failed to save undertaking', err), [])
  const { value: draft, status, edit } = useAutosave(persist, { source: stored, delayMs: SAVE_DELAY_MS, onError })
  useEffect(() => setFormStatus(status), [status, setFormStatus])
  useEffect(() => () => setFormStatus('idle'), [setFormStatus])

  if (!draft) return null

  const change = (patch: Partial<Undertaking>) => edit((d) => ({ ...d, ...patch, updated_at: new Date().toISOString() }))
  const text = (key: 'title' | 'category', label: string, placeholder?: string) => (
    <Field id={`ur-entry-${key}`} label={label}>
      <Input id={`ur-entry-${key}`} placeholder={placeholder} value={draft[key]} onChange={(e) => change({ [key]: e.target.value })} />
    </Field>
  )
  const optional = (key: 'counterparty' | 'due_date' | 'reminder_date' | 'fulfilled_date' | 'breach_date', label: string, type: 'text' | 'date' = 'text') => (
    <Field id={`ur-entry-${key}`} label={label}>
      {type === 'date'
        ? <DateInput id={`ur-entry-${key}`} value={draft[key] ?? ''} onChange={(e) => change({ [key]: e.target.value || null })} />
        : <Input id={`ur-entry-${key}`} value={draft[key] ?? ''} onChange={(e) => change({ [key]: e.target.value || null })} />}
    </Field>
  )
  const options = (templates.data ?? []).filter((t) => t.direction === draft.direction)

  return (
    <div className="space-y-4" data-testid="ur-entry">
      <div className="flex items-center justify-between">
        <div>
          <h2 className="text-xl font-semibold">Undertaking entry</h2>
          <p className="text-sm text-muted-foreground">{draft.title || 'New undertaking'}</p>
        </div>
        <Button variant="outline" onClick={onCreate}>New undertaking</Button>
      </div>
      <Card>
        <CardContent className="grid gap-3 pt-4 sm:grid-cols-2">
          <p className="flex items-center gap-2 text-sm sm:col-span-2"><TrafficLightDot u={draft} /> {statusLabel(draft.status)}</p>
          <Field id="ur-entry-template" label="Apply template">
            <Select id="ur-entry-template" value="" onChange={(e) => {
              const t = options.find((x) => x.id === e.target.value)
              if (t) change({ title: t.title, description: t.body_template, category: t.category, template_key: t.template_key, risk_level: t.risk_level })
            }}>
              <option value="">Choose a template…</option>
              {options.map((t) => <option key={t.id} value={t.id}>{t.title}</option>)}
            </Select>
          </Field>
          <Field id="ur-entry-direction" label="Direction">
            <Select id="ur-entry-direction" value={draft.direction} onChange={(e) => change({ direction: e.target.value as Undertaking['direction'] })}>
              {directionOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          <Field id="ur-entry-status" label="Status">
            <Select id="ur-entry-status" value={draft.status} onChange={(e) => change({ status: e.target.value as Undertaking['status'] })}>
              {undertakingStatusLabels.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          {text('title', 'Title', 'e.g. To lodge discharge and vacate mortgage')}
          {optional('counterparty', 'Counterparty')}
          {text('category', 'Category', 'e.g. Mortgage, Title, Funds')}
          <Field id="ur-entry-priority" label="Priority">
            <Select id="ur-entry-priority" value={draft.priority} onChange={(e) => change({ priority: e.target.value as Undertaking['priority'] })}>
              {priorityOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          <Field id="ur-entry-risk" label="Risk level">
            <Select id="ur-entry-risk" value={draft.risk_level} onChange={(e) => change({ risk_level: e.target.value as Undertaking['risk_level'] })}>
              {riskOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          {optional('due_date', 'Due date', 'date')}
          {optional('reminder_date', 'Reminder date', 'date')}
          {optional('fulfilled_date', 'Fulfilled date', 'date')}
          {optional('breach_date', 'Breach date', 'date')}
          <div className="space-y-1 sm:col-span-2">
            <p className="text-sm font-medium">Undertaking text</p>
            <RichTextEditor label="Undertaking text" lists placeholder="Enter undertaking text…" minHeight={120} value={draft.description} onChange={(html) => change({ description: html })} testId="ur-entry-text" />
          </div>
          <Field id="ur-entry-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="ur-entry-notes" value={draft.notes ?? ''} onChange={(e) => change({ notes: e.target.value || null })} />
          </Field>
          <label className="flex items-center gap-2 text-sm">
            <Switch checked={draft.chase_required} onCheckedChange={(v) => change({ chase_required: v })} label="Chase required" /> Chase required
          </label>
        </CardContent>
      </Card>
    </div>
  )
}
