// The reminder watcher on every screen: the viewer's pending reminders are
// read every minute, and a batch of due ones is announced once per browser
// session (a changed batch is announced again).
import { useEffect } from 'react'
import { useQuery } from '@tanstack/react-query'
import { toast } from 'sonner'
import { useSession } from '../../providers/ProfileProvider'
import { ddApi } from './api'
import { dueReminderBatch, reminderToast } from './model'
import { todayIso } from '../../lib/dates'

export const ALERT_BATCH_KEY = 'dd_alert_batch'

export default function DeadlineAlertsProvider() {
  const session = useSession()
  const viewer = session ? { viewerProfileId: session.profileId, viewerIsMaster: session.isMaster } : null
  const reminders = useQuery({
    queryKey: ['deadline-diary-reminders', viewer?.viewerProfileId, viewer?.viewerIsMaster, true],
    queryFn: () => ddApi.listReminders(viewer!, true),
    enabled: !!viewer,
    refetchInterval: 60_000,
  })
  useEffect(() => {
    if (!reminders.data) return
    const batch = dueReminderBatch(reminders.data, todayIso())
    if (!batch) return
    try {
      if (window.sessionStorage.getItem(ALERT_BATCH_KEY) === batch.key) return
      window.sessionStorage.setItem(ALERT_BATCH_KEY, batch.key)
    } catch {
      // without session storage the batch is still announced, once per page
    }
    const t = reminderToast(batch.due)
    toast.warning(t.title, { description: t.description })
  }, [reminders.data])
  return null
}
