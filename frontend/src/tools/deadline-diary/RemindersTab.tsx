// The viewer's pending reminders across all matters: snooze or dismiss.
import { dateIE } from '../../lib/dates'
import { blankAsNull } from '../../lib/blankAsNull'
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { ddApi } from './api'
import { ddKeys, reasonToast, useDd } from './DdContext'
import { useReadFailure } from '../../lib/useReadFailure'

export default function RemindersTab() {
  const { viewer, actor } = useDd()
  const queryClient = useQueryClient()
  const reminders = useQuery({ queryKey: ddKeys.reminders(viewer), queryFn: () => ddApi.listReminders(viewer!, true), enabled: !!viewer })
  // A list that could not be read (or is still being read) is no empty one.
  useReadFailure(reminders, (err) => reasonToast('Failed to load reminders', err))
  const [snoozing, setSnoozing] = useState<string | null>(null)
  const [until, setUntil] = useState('')
  const [busy, setBusy] = useState(false)

  async function act(action: () => Promise<unknown>, done: string, failed: string) {
    setBusy(true)
    try {
      await action()
      toast.success(done)
      setSnoozing(null)
      setUntil('')
    } catch (err) {
      reasonToast(failed, err)
    } finally {
      setBusy(false)
      await queryClient.invalidateQueries({ queryKey: ['deadline-diary-reminders'] })
    }
  }

  return (
    <div className="space-y-4" data-testid="dd-reminders">
      <h2 className="text-xl font-semibold">Reminders</h2>
      <Card>
        <CardHeader><CardTitle className="text-base">Reminders</CardTitle></CardHeader>
        <CardContent>
          {!reminders.data?.length ? (reminders.isSuccess && <p className="text-sm text-muted-foreground">No pending reminders.</p>) : (
            <ul className="divide-y">
              {reminders.data.map((r) => (
                <li key={r.id} className="space-y-2 py-2 text-sm" data-testid="dd-reminder">
                  <div className="flex flex-wrap items-start justify-between gap-2">
                    <div>
                      <p className="font-medium">{r.deadline_title}</p>
                      <p className="text-xs text-muted-foreground">{r.matter_title}{blankAsNull(r.matter_reference) ? ` (${r.matter_reference})` : ''}</p>
                      <p className="text-xs text-muted-foreground">Reminder {dateIE(r.reminder_date)}{r.due_date ? ` · Due ${dateIE(r.due_date)}` : ''} · {r.offset_days} day offset</p>
                    </div>
                    <div className="flex gap-2">
                      <Button size="sm" variant="outline" disabled={busy} onClick={() => { setSnoozing(r.id); setUntil('') }}>Snooze</Button>
                      <Button size="sm" variant="outline" disabled={busy} onClick={() => void act(() => ddApi.dismissReminder(r.id), 'Reminder dismissed', 'Failed to dismiss reminder')}>Dismiss</Button>
                    </div>
                  </div>
                  {snoozing === r.id && (
                    <div className="flex flex-wrap items-end gap-2">
                      <Field id={`dd-snooze-${r.id}`} label="Snooze until">
                        <DateInput id={`dd-snooze-${r.id}`} disabled={busy} value={until} onChange={(e) => setUntil(e.target.value)} />
                      </Field>
                      <Button size="sm" disabled={busy || !until} onClick={() => void act(() => ddApi.snoozeReminder(r.id, until, null, actor), 'Reminder snoozed', 'Failed to snooze reminder')}>Confirm</Button>
                      <Button size="sm" variant="ghost" disabled={busy} onClick={() => setSnoozing(null)}>Cancel</Button>
                    </div>
                  )}
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
    </div>
  )
}
