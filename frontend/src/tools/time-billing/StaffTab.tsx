// The firm's fee earners: their roles and hourly rates, which price the time
// recorded on every matter.
import { useState } from 'react'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { failToast } from '../../lib/failToast'
import { newId } from '../../lib/ids'
import { trbApi, type StaffMember, type StaffRole } from './api'
import CentsField from './CentsField'
import { money, staffRoles } from './model'
import { tbKeys, useTb } from './TbContext'

function roleLabel(role: string): string {
  return staffRoles.find((r) => r.value === role)?.label ?? role
}

export default function StaffTab() {
  const { staff } = useTb()
  const queryClient = useQueryClient()
  const [editing, setEditing] = useState<StaffMember | null>(null)
  const [saving, setSaving] = useState(false)
  const fresh = (): StaffMember => {
    const now = new Date().toISOString()
    return { id: newId(), display_name: '', role: 'solicitor', profile_id: null, default_hourly_rate_cents: 25000, is_active: true, sort_order: staff.length, created_at: now, updated_at: now }
  }
  const save = async () => {
    if (!editing) return
    if (!editing.display_name.trim()) {
      toast.error('Name is required')
      return
    }
    setSaving(true)
    try {
      await trbApi.saveStaff(editing)
      toast.success('Staff member saved')
      setEditing(null)
      await queryClient.invalidateQueries({ queryKey: tbKeys.staff })
    } catch (err) {
      failToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }
  const set = (patch: Partial<StaffMember>) => setEditing((s) => (s ? { ...s, ...patch } : s))
  return (
    <Card>
      <CardHeader className="flex flex-row flex-wrap items-start justify-between gap-2">
        <div>
          <CardTitle>Staff &amp; rates</CardTitle>
          <CardDescription>Fee earners and the hourly rates that price their time.</CardDescription>
        </div>
        <Button onClick={() => setEditing(fresh())}>Add staff member</Button>
      </CardHeader>
      <CardContent className="space-y-4">
        {editing ? (
          <form className="grid gap-3 rounded-md border p-3 sm:grid-cols-2" aria-label="Staff member" onSubmit={(e) => { e.preventDefault(); void save() }}>
            <Field id="trb-staff-name" label="Name"><Input id="trb-staff-name" value={editing.display_name} onChange={(e) => set({ display_name: e.target.value })} /></Field>
            <Field id="trb-staff-role" label="Role">
              <Select id="trb-staff-role" value={editing.role} onChange={(e) => set({ role: e.target.value as StaffRole })}>
                {staffRoles.map((r) => <option key={r.value} value={r.value}>{r.label}</option>)}
              </Select>
            </Field>
            <CentsField id="trb-staff-rate" label="Hourly rate (€)" cents={editing.default_hourly_rate_cents} onCents={(c) => set({ default_hourly_rate_cents: c })} />
            <Switch id="trb-staff-active" label="Active" checked={editing.is_active} onCheckedChange={(v) => set({ is_active: v })} />
            <div className="flex gap-2 sm:col-span-2">
              <Button type="submit" disabled={saving}>{saving ? 'Saving…' : 'Save'}</Button>
              <Button variant="outline" onClick={() => setEditing(null)}>Cancel</Button>
            </div>
          </form>
        ) : null}
        {staff.length === 0 ? <p className="text-sm text-muted-foreground">No staff members yet.</p> : (
          <table className="w-full text-sm" data-testid="trb-staff-table">
            <thead><tr className="text-left"><th>Name</th><th>Role</th><th>Hourly rate</th><th>Status</th><th><span className="sr-only">Actions</span></th></tr></thead>
            <tbody>
              {staff.map((s) => (
                <tr key={s.id} className="border-t">
                  <td>{s.display_name}</td>
                  <td>{roleLabel(s.role)}</td>
                  <td>{money(s.default_hourly_rate_cents)}</td>
                  <td>{s.is_active ? 'Active' : 'Inactive'}</td>
                  <td><Button size="sm" variant="ghost" aria-label={`Edit ${s.display_name}`} onClick={() => setEditing(s)}>Edit</Button></td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </CardContent>
    </Card>
  )
}
