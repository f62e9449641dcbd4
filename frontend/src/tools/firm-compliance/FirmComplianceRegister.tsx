// The firm compliance register: firm-wide recurring duties, not tied to a matter.
// A failed command says the action's own words alone, never the back end's reason.
import { dateIE } from '../../lib/dates'
import { useEffect, useRef, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { ClipboardCheck, Plus, Trash2 } from 'lucide-react'
import { firmComplianceDelete, firmComplianceList, firmComplianceUpsert, type FirmComplianceItem } from './api'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { fixedToast } from '../../lib/failToast'
import { useOneAtATime } from '../../lib/useOneAtATime'

export const firmComplianceCategoryLabels: Record<string, string> = {
  practising_cert: 'Practising certificate',
  pi_insurance: 'PI insurance',
  aml_policy: 'AML / CTF',
  cpd: 'CPD',
  accounts: 'Accounts',
  gdpr: 'Data protection',
  other: 'Other',
}

const registerKey = ['firm-compliance'] as const
const noItems: FirmComplianceItem[] = []

export default function FirmComplianceRegister() {
  const queryClient = useQueryClient()
  const register = useQuery({ queryKey: registerKey, queryFn: firmComplianceList, refetchOnMount: 'always' })
  const items = register.data ?? noItems
  const loading = register.isPending
  const [saving, setSaving] = useState(false)
  const [title, setTitle] = useState('')
  const [category, setCategory] = useState('other')
  const [due, setDue] = useState('')
  useEffect(() => {
    if (register.error) fixedToast('Failed to load compliance items', register.error)
  }, [register.error, register.errorUpdatedAt])
  const load = () => queryClient.invalidateQueries({ queryKey: registerKey })

  async function add() {
    if (!title.trim()) {
      toast.error('Enter a title')
      return
    }
    setSaving(true)
    try {
      await firmComplianceUpsert({ title: title.trim(), category, due_date: due || null, status: 'open', notes: '' })
      setTitle('')
      setDue('')
      setCategory('other')
      await load()
      toast.success('Item added')
    } catch (err) {
      fixedToast('Save failed', err)
    } finally {
      setSaving(false)
    }
  }

  // One change of the register at a time: a double click on "Mark done" or
  // the bin sends its command once, so a delete is never repeated and refused.
  const statusChange = useOneAtATime(async (item: FirmComplianceItem, status: 'done' | 'open') => {
    try {
      await firmComplianceUpsert({ id: item.id, title: item.title, category: item.category, due_date: item.due_date, status, notes: item.notes, owner_profile_id: item.owner_profile_id })
      await load()
    } catch (err) {
      fixedToast('Update failed', err)
    }
  })
  // A row once deleted is not deleted again: on a busy machine the second
  // click of a double click can land after the first delete came back and
  // before the list is drawn without the row, and would send it again.
  const removed = useRef(new Set<string>())
  const removing = useOneAtATime(async (item: FirmComplianceItem) => {
    if (removed.current.has(item.id)) return
    try {
      await firmComplianceDelete(item.id)
      removed.current.add(item.id)
      await load()
      toast.success('Removed')
    } catch (err) {
      fixedToast('Delete failed', err)
    }
  })
  const changing = statusChange.busy || removing.busy

  const open = items.filter((i) => i.status === 'open').length
  return (
    <div className="mx-auto max-w-4xl space-y-6 p-4" data-testid="fc-register">
      <div className="flex items-start justify-between gap-4">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-semibold"><ClipboardCheck aria-hidden="true" className="size-6" />Firm compliance</h1>
          <p className="mt-1 text-sm text-muted-foreground">Firm-level reminders: practising certificate, PI, AML policy, CPD and accounts. Not matter-scoped. Practice support only.</p>
        </div>
        {/* A count only from a register that was read: a failed read has no "0 open" to tell.
            Beside the long description the count would give way and break "6 open" over two lines. */}
        {register.data ? <Badge variant="secondary" className="shrink-0 whitespace-nowrap" data-testid="compliance-open-count">{open} open</Badge> : null}
      </div>
      <Card>
        <CardHeader><CardTitle className="text-lg">Add item</CardTitle><CardDescription>Seeded defaults appear on first open. Add your own dates below.</CardDescription></CardHeader>
        <CardContent className="grid gap-4 md:grid-cols-4">
          <Field id="fc-title" label="Title" className="md:col-span-2"><Input id="fc-title" placeholder="e.g. Practising certificate 2026" value={title} onChange={(e) => setTitle(e.target.value)} /></Field>
          <Field id="fc-category" label="Category">
            <Select id="fc-category" value={category} onChange={(e) => setCategory(e.target.value)}>
              {Object.entries(firmComplianceCategoryLabels).map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </Select>
          </Field>
          <Field id="fc-due" label="Due date"><DateInput id="fc-due" value={due} onChange={(e) => setDue(e.target.value)} /></Field>
          <div className="md:col-span-4"><Button disabled={saving} onClick={() => void add()}><Plus aria-hidden="true" />Add compliance item</Button></div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-lg">Register</CardTitle></CardHeader>
        <CardContent>
          {loading ? <p className="text-sm text-muted-foreground">Loading…</p> : items.length === 0 ? (
            // A register that did not load is not an empty one.
            register.error ? <p className="text-sm text-red-700" data-testid="compliance-load-failed">Failed to load compliance items</p> : <p className="text-sm text-muted-foreground">No items yet.</p>
          ) : (
            <ul className="space-y-2">
              {items.map((item) => (
                <li key={item.id} className="flex flex-wrap items-center gap-3 rounded-md border p-3" data-testid="compliance-row">
                  <div className="min-w-0 flex-1">
                    <p className="font-medium">{item.title}</p>
                    <p className="text-xs text-muted-foreground">{firmComplianceCategoryLabels[item.category] ?? item.category}{item.due_date ? ` · due ${dateIE(item.due_date)}` : ' · no due date'}</p>
                  </div>
                  <Badge variant={item.status === 'done' ? 'default' : item.status === 'waived' ? 'secondary' : 'outline'}>{item.status}</Badge>
                  {item.status === 'done'
                    ? <Button variant="outline" size="sm" disabled={changing} onClick={statusChange.press(item, 'open')}>Reopen</Button>
                    : <Button variant="outline" size="sm" disabled={changing} onClick={statusChange.press(item, 'done')}>Mark done</Button>}
                  <Button variant="ghost" size="icon" aria-label="Delete" disabled={changing} onClick={removing.press(item)}><Trash2 aria-hidden="true" /></Button>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
