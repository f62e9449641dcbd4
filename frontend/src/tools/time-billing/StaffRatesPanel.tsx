// The firm's fee earners and the rate rules that price their time: one
// screen, where choosing a member shows their own rules beside the firm-wide
// ones. It is the workspace's Staff & Rates tab and a section of the hub.
import { useState, type ReactNode } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { ConfirmDialog } from '../../components/common'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { SwitchField } from '../../components/ui/switch'
import { errorText } from '../../lib/errorText'
import { reasonToast } from '../../lib/failToast'
import { newId } from '../../lib/ids'
import { trbApi, type RateRule, type RateRuleInput, type StaffMember, type StaffMemberInput, type StaffRole } from './api'
import CentsField from './CentsField'
import { money, ruleLine, staffRoles } from './model'
import { tbKeys, useTbStaff } from './TbContext'
import { useOneAtATime } from '../../lib/useOneAtATime'
import { matterTypeOptions } from '../../lib/matters'
import { codeLabel } from '../../lib/codeLabel'

function roleLabel(role: string): string {
  return staffRoles.find((r) => r.value === role)?.label ?? role
}

// One record edited in a form of its own: a fresh one or a copy of a listed
// one, refused with `missing` while its name is blank (and with the words
// `refused` gives, when it gives any), stored, confirmed with `savedText`, and
// then `after` with what the store answered.
function useRecordEditor<T extends object, S>({ name, missing, refused, store, savedText, after }: {
  name: (record: T) => string
  missing: string
  refused?: (record: T) => string | null
  store: (record: T) => Promise<S>
  savedText: string
  after: (stored: S) => Promise<unknown>
}) {
  const [editing, setEditing] = useState<T | null>(null)
  const [saving, setSaving] = useState(false)
  const save = async () => {
    if (!editing) return
    if (!name(editing).trim()) {
      toast.error(missing)
      return
    }
    const refusal = refused?.(editing)
    if (refusal) {
      toast.error(refusal)
      return
    }
    setSaving(true)
    try {
      const stored = await store(editing)
      toast.success(savedText)
      setEditing(null)
      await after(stored)
    } catch (err) {
      reasonToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }
  const set = (patch: Partial<T>) => setEditing((r) => (r ? { ...r, ...patch } : r))
  return { editing, setEditing, set, saving, save }
}

// The form of the record being edited, its fields first, then Save and Cancel.
function RecordForm({ label, saving, onSave, onCancel, onDelete, children }: { label: string; saving: boolean; onSave: () => Promise<void>; onCancel: () => void; onDelete?: () => void; children: ReactNode }) {
  return (
    <form className="grid gap-3 rounded-md border p-3 sm:grid-cols-2" aria-label={label} onSubmit={(e) => { e.preventDefault(); void onSave() }}>
      {children}
      <div className="flex gap-2 sm:col-span-2">
        <Button type="submit" disabled={saving}>{saving ? 'Saving…' : 'Save'}</Button>
        <Button type="button" variant="outline" onClick={onCancel}>Cancel</Button>
        {onDelete ? <Button type="button" variant="destructive" className="ml-auto" onClick={onDelete}>Delete</Button> : null}
      </div>
    </form>
  )
}

export default function StaffRatesPanel() {
  const staff = useTbStaff().data ?? []
  // The first member is selected until the user picks (or deletes) one, also
  // when the staff list arrives after the panel opened.
  const [picked, setPicked] = useState<string | null | undefined>(undefined)
  const selected = picked === undefined ? staff[0]?.id ?? null : picked
  const chosen = staff.find((s) => s.id === selected) ?? null
  return (
    <div className="space-y-4">
      <div>
        <h2 className="text-xl font-semibold">Staff &amp; rate management</h2>
        <p className="text-sm text-muted-foreground">Manage fee earners and rate rules on one screen. Firm-wide rules apply when no staff-specific rule matches.</p>
      </div>
      <StaffCard selected={selected} onSelect={setPicked} />
      <RulesCard selected={selected} chosen={chosen} />
    </div>
  )
}

function StaffCard({ selected, onSelect }: { selected: string | null; onSelect: (id: string | null) => void }) {
  const staffRead = useTbStaff()
  const staff = staffRead.data ?? []
  const queryClient = useQueryClient()
  const [deleting, setDeleting] = useState<{ member: StaffMember; busy: boolean } | null>(null)
  const fresh = (): StaffMemberInput => {
    const now = new Date().toISOString()
    return { id: newId(), display_name: '', role: 'solicitor', profile_id: null, default_hourly_rate_cents: 25000, is_active: true, sort_order: 0, created_at: now, updated_at: now }
  }
  const reload = () => queryClient.invalidateQueries({ queryKey: tbKeys.staff })
  const { editing, setEditing, set, saving, save } = useRecordEditor<StaffMemberInput, StaffMember>({
    name: (s) => s.display_name,
    missing: 'Display name is required',
    store: trbApi.saveStaff,
    savedText: 'Staff member saved',
    after: (saved) => {
      onSelect(saved.id)
      return reload()
    },
  })
  const remove = async () => {
    if (!deleting) return
    setDeleting({ ...deleting, busy: true })
    try {
      await trbApi.deleteStaff(deleting.member.id)
      toast.success('Staff member deleted')
      if (editing?.id === deleting.member.id) setEditing(null)
      if (selected === deleting.member.id) onSelect(null)
      setDeleting(null)
      await reload()
    } catch (err) {
      reasonToast('Delete failed', err)
      setDeleting(null)
    }
  }
  // A member already stored can be deleted from its form; a new one is only cancelled.
  const stored = editing ? staff.find((m) => m.id === editing.id) : undefined
  const actions = (s: StaffMember) => (
    <>
      <Button size="sm" variant="ghost" aria-label={`Edit ${s.display_name}`} onClick={() => { onSelect(s.id); setEditing(s) }}>Edit</Button>
      <Button size="sm" variant="ghost" aria-label={`Delete ${s.display_name}`} onClick={() => setDeleting({ member: s, busy: false })}>Delete</Button>
    </>
  )
  return (
    <Card>
      <CardHeader className="flex flex-row flex-wrap items-start justify-between gap-2">
        <div>
          <CardTitle>Staff members</CardTitle>
          <CardDescription>Fee earners and the hourly rates that price their time.</CardDescription>
        </div>
        <Button onClick={() => setEditing(fresh())}>Add</Button>
      </CardHeader>
      <CardContent className="space-y-4">
        {editing ? (
          <RecordForm label="Staff member" saving={saving} onSave={save} onCancel={() => setEditing(null)}
            onDelete={stored ? () => setDeleting({ member: stored, busy: false }) : undefined}>
            <Field id="trb-staff-name" label="Display name"><Input id="trb-staff-name" value={editing.display_name} onChange={(e) => set({ display_name: e.target.value })} /></Field>
            <Field id="trb-staff-role" label="Role">
              <Select id="trb-staff-role" value={editing.role} onChange={(e) => set({ role: e.target.value as StaffRole })}>
                {staffRoles.map((r) => <option key={r.value} value={r.value}>{r.label}</option>)}
              </Select>
            </Field>
            <CentsField id="trb-staff-rate" label="Default hourly rate (€)" cents={editing.default_hourly_rate_cents} onCents={(c) => set({ default_hourly_rate_cents: c })} />
            <SwitchField id="trb-staff-active" label="Active" checked={editing.is_active} onChange={(v) => set({ is_active: v })} />
          </RecordForm>
        ) : null}
        {staffRead.error && !staff.length ? <p role="alert" className="text-sm text-destructive">{errorText(staffRead.error, 'Failed to load staff')}</p>
          : staff.length === 0 ? <p className="text-sm text-muted-foreground">No staff members yet.</p> : (
          <>
            {/* Narrower than 768 px the members are a list of buttons, each choosing its member. */}
            <ul className="space-y-1 md:hidden" aria-label="Staff members" data-testid="trb-staff-list">
              {staff.map((s) => (
                <li key={s.id} className="flex items-center gap-1">
                  <button type="button" aria-pressed={s.id === selected} onClick={() => onSelect(s.id)}
                    className={`flex-1 rounded-md border p-2 text-left text-sm ${s.id === selected ? 'bg-muted' : ''}`}>
                    <span className="block font-medium">{s.display_name}</span>
                    <span className="block text-muted-foreground">{roleLabel(s.role)} · {money(s.default_hourly_rate_cents)}/hr{s.is_active ? '' : ' · Inactive'}</span>
                  </button>
                  {actions(s)}
                </li>
              ))}
            </ul>
            <table className="hidden w-full text-sm md:table" data-testid="trb-staff-table">
              <thead><tr className="text-left"><th>Name</th><th>Role</th><th>Rate</th><th>Active</th><th>Edit</th></tr></thead>
              <tbody>
                {staff.map((s) => (
                  // A click anywhere on the row chooses its member; the name's button is the keyboard's way.
                  <tr key={s.id} className={s.id === selected ? 'cursor-pointer border-t bg-muted' : 'cursor-pointer border-t'} onClick={() => onSelect(s.id)}>
                    <td>
                      <button type="button" className="underline-offset-2 hover:underline" aria-pressed={s.id === selected} onClick={() => onSelect(s.id)}>{s.display_name}</button>
                    </td>
                    <td>{roleLabel(s.role)}</td>
                    <td>{money(s.default_hourly_rate_cents)}/hr</td>
                    <td><Badge variant={s.is_active ? 'secondary' : 'outline'}>{s.is_active ? 'Active' : 'Inactive'}</Badge></td>
                    <td className="flex gap-1">
                      {actions(s)}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </>
        )}
      </CardContent>
      <ConfirmDialog
        open={!!deleting}
        onOpenChange={(open) => { if (!open && !deleting?.busy) setDeleting(null) }}
        title="Delete staff member?"
        description={deleting ? `${deleting.member.display_name} will no longer be offered for new time. The time they have recorded is kept.` : ''}
        confirmLabel="Delete"
        destructive
        loading={deleting?.busy ?? false}
        onConfirm={() => void remove()}
      />
    </Card>
  )
}

// A rate is picked from the rules of the entry's staff member, and from the
// firm-wide rules only by the matter's type: an active firm-wide rule for any
// matter type is never reached, so it is refused on saving and marked on its row.
const NO_ENTRY_TEXT = 'A firm-wide rule needs a matter type: without one it prices no time entry.'
function pricesNothing(rule: Pick<RateRuleInput, 'staff_id' | 'matter_type' | 'is_active'>): boolean {
  return rule.is_active && rule.staff_id == null && !rule.matter_type
}

/**
 * The rate rules: with a member selected, the firm-wide rules and that
 * member's; with nobody selected, every rule.
 */
function RulesCard({ selected, chosen }: { selected: string | null; chosen: StaffMember | null }) {
  const staff = useTbStaff().data ?? []
  const queryClient = useQueryClient()
  const rateRules = useQuery({ queryKey: ['time-billing-rate-rules'], queryFn: trbApi.listRateRules })
  const reload = () => queryClient.invalidateQueries({ queryKey: ['time-billing-rate-rules'] })
  const { editing, setEditing, set, saving, save } = useRecordEditor<RateRuleInput, RateRule>({
    name: (r) => r.label,
    missing: 'Rule label is required',
    refused: (r) => (pricesNothing(r) ? NO_ENTRY_TEXT : null),
    store: trbApi.saveRateRule,
    savedText: 'Rate rule saved',
    after: reload,
  })
  const fresh = (): RateRuleInput => {
    const now = new Date().toISOString()
    return { id: newId(), label: '', staff_id: selected, matter_type: null, rate_type: 'hourly', hourly_rate_cents: 25000, staged_milestones: [], is_active: true, sort_order: 0, created_at: now, updated_at: now }
  }
  const shown = (rateRules.data ?? []).filter((r) => selected == null || r.staff_id == null || r.staff_id === selected)
  const staffName = (id: string | null) => (id == null ? 'Firm-wide' : staff.find((s) => s.id === id)?.display_name ?? 'Former staff member')
  // A double click deletes once, never refused a second time after the first.
  const removing = useOneAtATime(async (rule: RateRule) => {
    try {
      await trbApi.deleteRateRule(rule.id)
      toast.success('Rate rule deleted')
      if (editing?.id === rule.id) setEditing(null)
      await reload()
    } catch (err) {
      reasonToast('Delete failed', err)
    }
  })
  return (
    <Card data-testid="trb-rate-rules">
      <CardHeader className="flex flex-row flex-wrap items-start justify-between gap-2">
        <div>
          <CardTitle>Rate rules</CardTitle>
          <CardDescription>{selected != null ? `Showing rules for ${chosen?.display_name || 'selected staff'} and firm-wide rules.` : 'Select a staff member to filter rules.'}</CardDescription>
        </div>
        <Button onClick={() => setEditing(fresh())}>Add rule</Button>
      </CardHeader>
      <CardContent className="space-y-4 text-sm">
        {editing ? (
          <RecordForm label="Rate rule" saving={saving} onSave={save} onCancel={() => setEditing(null)}>
            <Field id="trb-rule-label" label="Label"><Input id="trb-rule-label" value={editing.label} onChange={(e) => set({ label: e.target.value })} /></Field>
            <Field id="trb-rule-staff" label="Staff (optional)">
              <Select id="trb-rule-staff" value={editing.staff_id ?? ''} onChange={(e) => set({ staff_id: e.target.value || null })}>
                <option value="">Firm-wide</option>
                {staff.map((s) => <option key={s.id} value={s.id}>{s.display_name}</option>)}
              </Select>
            </Field>
            <Field id="trb-rule-matter-type" label="Matter type (optional)">
              <Select id="trb-rule-matter-type" value={editing.matter_type ?? ''} onChange={(e) => set({ matter_type: e.target.value || null })}>
                <option value="">Any matter type</option>
                {/* A type no longer offered stays choosable on the rule that has it. */}
                {editing.matter_type && !matterTypeOptions.some((o) => o.id === editing.matter_type) ? <option value={editing.matter_type}>{codeLabel(editing.matter_type)}</option> : null}
                {matterTypeOptions.map((o) => <option key={o.id} value={o.id}>{o.label}</option>)}
              </Select>
            </Field>
            <CentsField id="trb-rule-rate" label="Hourly rate (€)" cents={editing.hourly_rate_cents ?? 0} onCents={(c) => set({ hourly_rate_cents: c, rate_type: 'hourly' })} />
            <SwitchField id="trb-rule-active" label="Active" checked={editing.is_active} onChange={(v) => set({ is_active: v })} />
          </RecordForm>
        ) : null}
        {rateRules.error ? <p role="alert" className="text-destructive">{errorText(rateRules.error, 'Failed to load rate rules')}</p>
          : !rateRules.data ? <p className="text-muted-foreground">Loading…</p>
          : shown.length === 0 ? <p className="text-muted-foreground">No rate rules yet.</p>
          : (
            <ul className="space-y-2" aria-label="Rate rules shown">
              {shown.map((r) => (
                <li key={r.id} className="flex flex-wrap items-center justify-between gap-2 border-t pt-2">
                  <div>
                    {/* An inactive rule prices nothing, yet stays listed: it says so. */}
                    <p className="font-medium">{r.label} <span className="font-normal text-muted-foreground">· {staffName(r.staff_id)}</span>{r.is_active ? null : <> <Badge variant="outline">Inactive</Badge></>}</p>
                    <p className="text-muted-foreground">{ruleLine(r)}</p>
                    {pricesNothing(r) ? <p className="text-amber-700 dark:text-amber-400">Applies to no time entry: a firm-wide rule needs a matter type.</p> : null}
                  </div>
                  <div className="flex gap-1">
                    <Button size="sm" variant="ghost" aria-label={`Edit rule ${r.label}`} onClick={() => setEditing(r)}>Edit</Button>
                    <Button size="sm" variant="ghost" aria-label={`Delete rule ${r.label}`} disabled={removing.busy} onClick={removing.press(r)}>Delete</Button>
                  </div>
                </li>
              ))}
            </ul>
          )}
      </CardContent>
    </Card>
  )
}
