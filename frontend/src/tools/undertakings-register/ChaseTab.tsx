// Logging follow-up correspondence and the matter's chase history.
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { useBusyAction } from '../../components/tool/toolActions'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { urApi } from './api'
import { chaseTypeOptions } from './model'
import { urKeys, useUr } from './UrContext'
import { dateIE, dateTimeIE, todayIso } from '../../lib/dates'
import { useReadFailureToast } from '../../lib/useReadFailure'

// A chase stored with no type (one logged by another caller) names none,
// rather than leaving its line without a first word.
function chaseTypeLabel(type: string) {
  return chaseTypeOptions.find((o) => o.value === type)?.label ?? (type.trim() || '—')
}

export default function ChaseTab() {
  const { matterId, detail } = useUr()
  const queryClient = useQueryClient()
  const log = useQuery({ queryKey: urKeys.chase(matterId), queryFn: () => urApi.listChaseLog(matterId) })
  // A log that could not be read must not pass for an empty one.
  useReadFailureToast(log, 'Failed to load chase log')
  const [undertakingId, setUndertakingId] = useState('')
  const [type, setType] = useState('chase')
  const [sentTo, setSentTo] = useState('')
  const [date, setDate] = useState(todayIso())
  const [notes, setNotes] = useState('')
  const { busy: saving, run } = useBusyAction()

  async function submit() {
    await run('Failed to log chase', async () => {
      await urApi.logChase({ matterId, undertakingId: undertakingId || null, chaseType: type, notes: notes.trim() || null, sentTo: sentTo.trim() || null, sentAt: date || null })
      setNotes('')
      setSentTo('')
      await queryClient.invalidateQueries({ queryKey: urKeys.chase(matterId) })
      toast.success('Chase logged')
    })
  }

  return (
    <div className="space-y-4" data-testid="ur-chase">
      <div>
        <h2 className="text-xl font-semibold">Chase log</h2>
        <p className="text-sm text-muted-foreground">Record follow-up correspondence for outstanding undertakings.</p>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Log chase</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ur-chase-undertaking" label="Undertaking (optional)">
            <Select id="ur-chase-undertaking" value={undertakingId} onChange={(e) => setUndertakingId(e.target.value)}>
              <option value="">General matter chase</option>
              {(detail?.undertakings ?? []).map((u) => <option key={u.id} value={u.id}>{u.title || 'Untitled'} — {u.counterparty || '—'}</option>)}
            </Select>
          </Field>
          <Field id="ur-chase-type" label="Type">
            <Select id="ur-chase-type" value={type} onChange={(e) => setType(e.target.value)}>
              {chaseTypeOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          <Field id="ur-chase-to" label="Sent to"><Input id="ur-chase-to" value={sentTo} onChange={(e) => setSentTo(e.target.value)} /></Field>
          <Field id="ur-chase-date" label="Date"><DateInput id="ur-chase-date" value={date} onChange={(e) => setDate(e.target.value)} /></Field>
          <Field id="ur-chase-notes" label="Notes" className="sm:col-span-2"><Textarea id="ur-chase-notes" value={notes} onChange={(e) => setNotes(e.target.value)} /></Field>
          <div><Button disabled={saving} onClick={() => void submit()}>{saving ? 'Saving…' : 'Log chase'}</Button></div>
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Chase history</CardTitle><CardDescription /></CardHeader>
        <CardContent>
          {!log.data?.length ? (log.isSuccess && <p className="text-sm text-muted-foreground">No chase entries yet.</p>) : (
            <ul className="divide-y">
              {log.data.map((c) => (
                <li key={c.id} data-testid="ur-chase-entry" className="space-y-1 py-2 text-sm">
                  <p><span className="font-medium" data-testid="ur-chase-type">{chaseTypeLabel(c.chase_type)}</span>
                    {c.sent_to && <> To {c.sent_to}</>}{c.sent_at && <> · {dateIE(c.sent_at)}</>}</p>
                  {c.notes && <p className="whitespace-pre-line text-muted-foreground">{c.notes}</p>}
                  <p className="text-xs text-muted-foreground">{dateTimeIE(c.created_at)}</p>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
