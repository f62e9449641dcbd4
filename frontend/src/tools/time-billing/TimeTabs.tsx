// Recording on a matter: the timer, the time entries and the disbursements.
import { useEffect, useMemo, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Pause, Pencil, Play, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { NumberField } from '../../components/ui/numberField'
import { SwitchField } from '../../components/ui/switch'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { reasonToast } from '../../lib/failToast'
import { newId } from '../../lib/ids'
import { readEuroCents } from '../../lib/money'
import { trbApi, type DisbursementInput, type TimeEntryInput } from './api'
import { amountFor, categoryLabel, categoryOptions, entryStatus, formatDate, formatMinutes, formatElapsed, money, newTimeEntry, staffOptions, typedWhole } from './model'
import { todayIso } from '../../lib/dates'
import { tbKeys, useTb } from './TbContext'
import { useOneAtATime } from '../../lib/useOneAtATime'

export function useActiveTimer(profileId: string | null) {
  return useQuery({
    queryKey: tbKeys.timer(profileId ?? ''),
    queryFn: () => trbApi.getActiveTimer(profileId!),
    enabled: !!profileId,
    refetchInterval: 30000,
  })
}

export function useNow(active: boolean): number {
  const [now, setNow] = useState(() => Date.now())
  useEffect(() => {
    if (!active) return
    // The clock may have been drawn long before a timer appeared.
    setNow(Date.now())
    const t = setInterval(() => setNow(Date.now()), 1000)
    return () => clearInterval(t)
  }, [active])
  return now
}

export function TimerTab() {
  const { matterId, detail, actor, staff, refreshAll } = useTb()
  const queryClient = useQueryClient()
  // The back end keeps one timer for each profile and a start puts away the
  // one running, unrecorded: until the timer is read (and while its last
  // read has failed) one may be running, so neither Start nor Stop is offered.
  const timerRead = useActiveTimer(actor)
  const timerUnread = timerRead.isError
  const timerKnown = timerRead.data !== undefined && !timerUnread
  const timer = timerKnown ? timerRead.data ?? null : null
  const active = staff.filter((s) => s.is_active)
  const here = timer?.matter_id === matterId
  const elsewhere = !!timer && !here
  const [staffId, setStaffId] = useState('')
  const [category, setCategory] = useState('general')
  const [description, setDescription] = useState('')
  const [busy, setBusy] = useState(false)
  const now = useNow(here)
  useEffect(() => {
    if (here && timer) {
      setStaffId(timer.staff_id)
      setCategory(timer.category_draft || 'general')
      setDescription(timer.description_draft)
    }
  }, [here, timer])
  // Away from a running timer the choice is one of the active members: the
  // first unless one is chosen (a timer's member made inactive since is not
  // kept for the next start). While one runs here its member stands, also
  // when the timer and the staff list arrive in the same render.
  useEffect(() => {
    if (here || active.some((s) => s.id === staffId)) return
    const first = active[0]?.id ?? ''
    if (first !== staffId) setStaffId(first)
  }, [here, active, staffId])

  const press = async () => {
    if (!actor || !timerKnown) return
    setBusy(true)
    try {
      if (here) {
        await trbApi.stopTimer({ profile_id: actor, description, category, actor_profile_id: actor })
        toast.success('Timer stopped — time entry saved')
        await refreshAll()
      } else {
        if (!staffId) {
          toast.error('Select a staff member')
          return
        }
        await trbApi.startTimer({ profile_id: actor, matter_id: matterId, staff_id: staffId, description_draft: description, category_draft: category })
        toast.success('Timer started')
        // The firm hub counts the running timers: its figures read again.
        await queryClient.invalidateQueries({ queryKey: tbKeys.dashboard })
      }
      await queryClient.invalidateQueries({ queryKey: tbKeys.timer(actor) })
    } catch (err) {
      reasonToast(here ? 'Failed to stop timer' : 'Failed to start timer', err)
    } finally {
      setBusy(false)
    }
  }
  return (
    <Card>
      <CardHeader>
        <CardTitle>Time recorder</CardTitle>
        <CardDescription>Start and stop the timer for this matter. Elapsed time is saved as a billable entry when you stop.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4">
        {elsewhere ? <p role="status" className="text-sm text-amber-800">A timer is running on another matter. Stop it before starting here.</p> : null}
        {timerUnread ? <StatusReadFailed what="The running timer" query={timerRead} testId="trb-timer-unread" className="text-destructive" /> : (
          <div className="flex items-center gap-4">
            <span className="font-mono text-3xl tabular-nums" data-testid="trb-timer-clock" aria-live="off">{here && timer ? formatElapsed(timer.started_at, now) : '0:00'}</span>
            <Button className="rounded-full" disabled={busy || elsewhere || !timerKnown} onClick={() => void press()}>
              {here ? <><Pause aria-hidden="true" className="mr-1 size-4" />Stop</> : <><Play aria-hidden="true" className="mr-1 size-4" />Start</>}
            </Button>
          </div>
        )}
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="trb-timer-staff" label="Staff member">
            <Select id="trb-timer-staff" value={staffId} disabled={here} onChange={(e) => setStaffId(e.target.value)}>
              <option value="">Select staff</option>
              {/* While running, the box (locked) names the member the timer holds, active or not. */}
              {staffOptions(active, here ? staffId : '', staff).map((s) => <option key={s.value} value={s.value}>{s.label}</option>)}
            </Select>
          </Field>
          <Field id="trb-timer-category" label="Category">
            <Select id="trb-timer-category" value={category} onChange={(e) => setCategory(e.target.value)}>
              {categoryOptions(category).map((c) => <option key={c.value} value={c.value}>{c.label}</option>)}
            </Select>
          </Field>
          <Field id="trb-timer-description" label="Description (saved when you stop)" className="sm:col-span-2">
            <Textarea id="trb-timer-description" rows={3} placeholder="What are you working on?" value={description} onChange={(e) => setDescription(e.target.value)} />
          </Field>
          <Field id="trb-timer-matter" label="Matter">
            <Input id="trb-timer-matter" readOnly value={detail?.wip.matter_title || matterId} />
          </Field>
        </div>
      </CardContent>
    </Card>
  )
}

function staffName(staff: { id: string; display_name: string }[], id: string): string {
  return staff.find((s) => s.id === id)?.display_name ?? id.slice(0, 8)
}

export function TimeEntriesTab() {
  const { matterId, detail, actor, staff, refreshAll } = useTb()
  const [search, setSearch] = useState('')
  const [staffFilter, setStaffFilter] = useState('')
  const [unbilledOnly, setUnbilledOnly] = useState(false)
  const [editing, setEditing] = useState<TimeEntryInput | null>(null)
  const [saving, setSaving] = useState(false)
  const entries = useMemo(() => (detail?.time_entries ?? []).filter((e) => {
    const q = search.trim().toLowerCase()
    if (q && !e.description.toLowerCase().includes(q) && !e.category.toLowerCase().includes(q)) return false
    if (staffFilter && e.staff_id !== staffFilter) return false
    return !(unbilledOnly && e.billed)
  }), [detail, search, staffFilter, unbilledOnly])

  const fresh = (): TimeEntryInput => newTimeEntry(newId(), matterId, staff)
  const save = async () => {
    if (!editing) return
    setSaving(true)
    try {
      await trbApi.saveTimeEntry(editing, actor)
      toast.success('Time entry saved')
      setEditing(null)
      await refreshAll()
    } catch (err) {
      reasonToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }
  // A double click deletes once, never refused a second time after the first.
  const removing = useOneAtATime(async (id: string) => {
    try {
      await trbApi.deleteTimeEntry(id, actor)
      toast.success('Entry deleted')
      await refreshAll()
    } catch (err) {
      reasonToast('Delete failed', err)
    }
  })
  const set = (patch: Partial<TimeEntryInput>) => setEditing((e) => (e ? { ...e, ...patch } : e))
  return (
    <Card>
      <CardHeader className="flex flex-row flex-wrap items-start justify-between gap-2">
        <div>
          <CardTitle>Time entries</CardTitle>
          <CardDescription>Record, edit and filter time for this matter.</CardDescription>
        </div>
        <Button onClick={() => setEditing(fresh())}>Add entry</Button>
      </CardHeader>
      <CardContent className="space-y-4">
        {editing ? (
          <form className="grid gap-3 rounded-md border p-3 sm:grid-cols-3" aria-label="Time entry" onSubmit={(e) => { e.preventDefault(); void save() }}>
            <Field id="trb-entry-date" label="Date"><DateInput id="trb-entry-date" value={editing.entry_date} onChange={(e) => set({ entry_date: e.target.value })} /></Field>
            <Field id="trb-entry-staff" label="Staff">
              <Select id="trb-entry-staff" value={editing.staff_id} onChange={(e) => {
                const member = staff.find((s) => s.id === e.target.value)
                const rate = member?.default_hourly_rate_cents ?? editing.hourly_rate_cents
                set({ staff_id: e.target.value, hourly_rate_cents: rate, amount_cents: amountFor(rate, editing.duration_minutes) })
              }}>
                {staffOptions(staff, editing.staff_id).map((s) => <option key={s.value} value={s.value}>{s.label}</option>)}
              </Select>
            </Field>
            <Field id="trb-entry-category" label="Category">
              <Select id="trb-entry-category" value={editing.category} onChange={(e) => set({ category: e.target.value })}>
                {categoryOptions(editing.category).map((c) => <option key={c.value} value={c.value}>{c.label}</option>)}
              </Select>
            </Field>
            <Field id="trb-entry-description" label="Description" className="sm:col-span-2"><Input id="trb-entry-description" value={editing.description} onChange={(e) => set({ description: e.target.value })} /></Field>
            <Field id="trb-entry-minutes" label="Minutes">
              {/* The box keeps what is typed: an emptied box on its way to "45" is not put back to 1. */}
              <NumberField key={editing.id} id="trb-entry-minutes" min={1} step={1} value={editing.duration_minutes} onText={(raw) => {
                const m = typedWhole(raw, 1)
                set({ duration_minutes: m, amount_cents: amountFor(editing.hourly_rate_cents, m) })
                return m
              }} />
            </Field>
            <SwitchField id="trb-entry-billable" label="Billable" checked={editing.billable} onChange={(v) => set({ billable: v })} />
            <p className="text-sm text-muted-foreground sm:col-span-2">Amount {money(editing.amount_cents)} at {money(editing.hourly_rate_cents)} an hour</p>
            <div className="flex gap-2 sm:col-span-3">
              <Button type="submit" disabled={saving}>{saving ? 'Saving…' : 'Save entry'}</Button>
              <Button variant="outline" onClick={() => setEditing(null)}>Cancel</Button>
            </div>
          </form>
        ) : null}
        <div className="flex flex-wrap items-end gap-3">
          <Field id="trb-entry-search" label="Search"><Input id="trb-entry-search" placeholder="Description or category…" value={search} onChange={(e) => setSearch(e.target.value)} /></Field>
          <Field id="trb-entry-staff-filter" label="Staff">
            <Select id="trb-entry-staff-filter" value={staffFilter} onChange={(e) => setStaffFilter(e.target.value)}>
              <option value="">All staff</option>
              {staff.map((s) => <option key={s.id} value={s.id}>{s.display_name}</option>)}
            </Select>
          </Field>
          <SwitchField id="trb-entry-unbilled" label="Unbilled only" checked={unbilledOnly} onChange={setUnbilledOnly} />
        </div>
        {entries.length === 0 ? <p className="text-sm text-muted-foreground">No time entries match your filters.</p> : (
          <table className="w-full text-sm" data-testid="trb-time-table">
            <thead><tr className="text-left"><th>Date</th><th>Staff</th><th>Description</th><th>Category</th><th>Duration</th><th>Amount</th><th>Status</th><th><span className="sr-only">Actions</span></th></tr></thead>
            <tbody>
              {entries.map((e) => (
                <tr key={e.id} className="border-t">
                  <td>{formatDate(e.entry_date)}</td>
                  <td>{staffName(staff, e.staff_id)}</td>
                  <td>{e.description || '—'}</td>
                  <td>{categoryLabel(e.category)}</td>
                  <td>{formatMinutes(e.duration_minutes)}</td>
                  <td>{money(e.amount_cents)}</td>
                  <td>{entryStatus(e)}</td>
                  <td className="whitespace-nowrap">
                    <Button size="icon" variant="ghost" aria-label={`Edit entry ${e.description || formatDate(e.entry_date)}`} onClick={() => setEditing(e)}><Pencil aria-hidden="true" className="size-4" /></Button>
                    <Button size="icon" variant="ghost" disabled={e.billed || removing.busy} aria-label={`Delete entry ${e.description || formatDate(e.entry_date)}`} onClick={removing.press(e.id)}><Trash2 aria-hidden="true" className="size-4" /></Button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </CardContent>
    </Card>
  )
}

export function DisbursementsTab() {
  const { matterId, detail, actor, refreshAll } = useTb()
  const [editing, setEditing] = useState<DisbursementInput | null>(null)
  const [amountText, setAmountText] = useState('')
  const [saving, setSaving] = useState(false)
  const open = (d: DisbursementInput) => {
    setEditing(d)
    setAmountText((d.amount_cents / 100).toFixed(2))
  }
  const fresh = (): DisbursementInput => {
    const now = new Date().toISOString()
    return { id: newId(), matter_id: matterId, description: '', amount_cents: 0, vat_applicable: false, disbursement_date: todayIso(), billed: false, created_at: now, updated_at: now }
  }
  const reading = readEuroCents(amountText)
  const save = async () => {
    if (!editing) return
    if (!editing.description.trim()) {
      toast.error('Description is required')
      return
    }
    if (!reading.ok) {
      toast.error(reading.error)
      return
    }
    setSaving(true)
    try {
      await trbApi.saveDisbursement({ ...editing, amount_cents: reading.cents }, actor)
      toast.success('Disbursement saved')
      setEditing(null)
      await refreshAll()
    } catch (err) {
      reasonToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }
  const removing = useOneAtATime(async (id: string) => {
    try {
      await trbApi.deleteDisbursement(id, actor)
      await refreshAll()
    } catch (err) {
      reasonToast('Delete failed', err)
    }
  })
  const set = (patch: Partial<DisbursementInput>) => setEditing((d) => (d ? { ...d, ...patch } : d))
  const rows = detail?.disbursements ?? []
  return (
    <Card>
      <CardHeader className="flex flex-row flex-wrap items-start justify-between gap-2">
        <div>
          <CardTitle>Disbursements</CardTitle>
          <CardDescription>Out-of-pocket costs and third-party charges for this matter.</CardDescription>
        </div>
        <Button onClick={() => open(fresh())}>Add</Button>
      </CardHeader>
      <CardContent className="space-y-4">
        <p className="text-sm text-muted-foreground">Record out-of-pocket expenses and third-party costs for this matter.</p>
        {editing ? (
          <form className="grid gap-3 rounded-md border p-3 sm:grid-cols-3" aria-label="Disbursement" onSubmit={(e) => { e.preventDefault(); void save() }}>
            <Field id="trb-disb-description" label="Description" className="sm:col-span-2"><Input id="trb-disb-description" value={editing.description} onChange={(e) => set({ description: e.target.value })} /></Field>
            <Field id="trb-disb-date" label="Date"><DateInput id="trb-disb-date" value={editing.disbursement_date} onChange={(e) => set({ disbursement_date: e.target.value })} /></Field>
            <Field id="trb-disb-amount" label="Amount (€)">
              <Input id="trb-disb-amount" inputMode="decimal" value={amountText} aria-invalid={reading.ok ? undefined : true} onChange={(e) => setAmountText(e.target.value)} />
            </Field>
            <Field id="trb-disb-supplier" label="Supplier"><Input id="trb-disb-supplier" value={editing.supplier ?? ''} onChange={(e) => set({ supplier: e.target.value || null })} /></Field>
            <Field id="trb-disb-receipt" label="Receipt ref"><Input id="trb-disb-receipt" value={editing.receipt_ref ?? ''} onChange={(e) => set({ receipt_ref: e.target.value || null })} /></Field>
            <SwitchField id="trb-disb-vat" label="VAT applicable" checked={editing.vat_applicable} onChange={(v) => set({ vat_applicable: v })} />
            <div className="flex gap-2 sm:col-span-3">
              <Button type="submit" disabled={saving}>{saving ? 'Saving…' : 'Save'}</Button>
              <Button variant="outline" onClick={() => setEditing(null)}>Cancel</Button>
            </div>
          </form>
        ) : null}
        {rows.length === 0 ? <p className="text-sm text-muted-foreground">No disbursements recorded.</p> : (
          <table className="w-full text-sm" data-testid="trb-disbursement-table">
            <thead><tr className="text-left"><th>Date</th><th>Description</th><th>Supplier</th><th>Amount</th><th>VAT</th><th>Status</th><th>Edit</th></tr></thead>
            <tbody>
              {rows.map((d) => (
                <tr key={d.id} className="border-t">
                  <td>{formatDate(d.disbursement_date)}</td>
                  <td>{d.description}</td>
                  <td>{d.supplier || '—'}</td>
                  <td>{money(d.amount_cents)}</td>
                  <td>{d.vat_applicable ? 'Yes' : 'No'}</td>
                  <td>{d.billed ? 'Billed' : 'WIP'}</td>
                  <td className="whitespace-nowrap">
                    <Button size="sm" variant="ghost" aria-label={`Edit ${d.description}`} onClick={() => open(d)}>Edit</Button>
                    {d.billed ? null : <Button size="icon" variant="ghost" aria-label={`Delete ${d.description}`} disabled={removing.busy} onClick={removing.press(d.id)}><Trash2 aria-hidden="true" className="size-4" /></Button>}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </CardContent>
    </Card>
  )
}
