// One folder sync per run of the application, once a profile is signed in
// and cloud sync is on with a folder set. The key in session storage is set
// before the run starts, so a reload, a second sign-in or a failed run never
// starts a second one in the same run.
import { useEffect } from 'react'
import { toast } from 'sonner'
import { triggerSync } from '../../api/sync'
import { hasSyncChanges, syncSummaryMessage, toastSyncSkipped } from '../../lib/sync'
import { useIsMobile } from '../../lib/tools'
import { useProfile } from '../../providers/ProfileProvider'
import { useAppSettings } from '../../providers/SettingsProvider'

export const SYNC_BOOTSTRAP_KEY = 'qbr-sync-bootstrap-v1'

// Where the web view refuses session storage, the page itself remembers the
// run: the effect runs again on a sign-in or a change of window width, and
// each would otherwise start another sync.
let startedWithoutStorage = false

function alreadyStarted(): boolean {
  try {
    if (window.sessionStorage.getItem(SYNC_BOOTSTRAP_KEY)) return true
    window.sessionStorage.setItem(SYNC_BOOTSTRAP_KEY, '1')
    return false
  } catch {
    if (startedWithoutStorage) return true
    startedWithoutStorage = true
    return false
  }
}

export function SyncBootstrap() {
  const { session } = useProfile()
  const { settings, loaded } = useAppSettings()
  const mobile = useIsMobile()
  const enabled = settings.cloud_sync_enabled === true
  const folder = (settings.sync?.folder_path ?? '').trim()

  useEffect(() => {
    if (!session || !loaded || !enabled || folder === '' || alreadyStarted()) return
    triggerSync().then((answer) => {
      const summary = answer.last_import_summary
      if (mobile) toast.success(syncSummaryMessage(answer))
      else if (summary && hasSyncChanges(summary)) toast.info(syncSummaryMessage(answer))
      toastSyncSkipped(answer)
    }, () => undefined)
  }, [session, loaded, enabled, folder, mobile])

  return null
}
