// Settings → Cloud Sync: the folder mirror and its run, the Microsoft 365
// connection (device-code sign-in), the sync folder, the remote backup hook
// and the filing of exports. Switches save at once, so a solicitor who turns
// sync on knows it is on; the typed fields save once typing pauses, so a path
// typed letter by letter is one save (one entry in the settings' history).
import { blankAsNull } from '../../lib/blankAsNull'
import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { useQuery, useQueryClient, type UseQueryResult } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Cloud, FolderOpen, Link2, Loader2, RefreshCw, Unlink } from 'lucide-react'
import { detectOnedriveSyncFolder } from '../../api/dataSafety'
import type { AppSettings } from '../../api/settings'
import {
  getSyncState,
  graphDisconnect,
  graphGetStatus,
  graphPollDeviceLogin,
  graphStartDeviceLogin,
  graphSyncNow,
  setSyncEnabled,
  triggerSync,
  type DeviceLoginInfo,
  type GraphStatus,
  type SyncState,
} from '../../api/sync'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { failToast } from '../../lib/failToast'
import { chooseFolder } from '../../lib/fileChooser'
import { queryKeys } from '../../lib/queryKeys'
import { countIE } from '../../lib/plural'
import { makeDefaultAppSettings } from '../../lib/settings'
import { defaultSyncState, devicePollMs, syncStatusLabel, syncSummaryMessage, toastSkipped, toastSyncSkipped, type SkippedMatter } from '../../lib/sync'
import { useAutosave } from '../../lib/useAutosave'
import { useSyncStateFollowsEvents } from '../../lib/useSyncEvents'
import { useAppSettings } from '../../providers/SettingsProvider'
import { dateTimeIE } from '../../lib/dates'
import { StatusReadFailed } from '../../components/StatusReadFailed'

type SyncSection = AppSettings['sync']
type TypedFields = Pick<SyncSection, 'folder_path' | 'remote_backup_endpoint' | 'remote_backup_bucket' | 'graph_client_id'>

/** What Connect says, in place of a sign-in that cannot work, while the firm's application ID is missing. */
export const CLIENT_ID_MISSING = "Enter the firm's application (client) ID above first: Microsoft sign-in needs it."

const dateTime = (t: string) => dateTimeIE(t)

/** The matters the last run left aside, each by its title with the reason, until the next run. */
function LeftAside({ skipped, testId }: { skipped: readonly SkippedMatter[]; testId: string }) {
  if (skipped.length === 0) return null
  return (
    <div role="status" data-testid={testId} className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-950 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-100">
      <p className="font-medium">{skipped.length === 1 ? 'One matter was not synced in the last run' : `${countIE(skipped.length)} matters were not synced in the last run`}</p>
      <ul className="list-disc space-y-1 pl-5">
        {skipped.map((m) => <li key={m.matter_id}><span className="font-medium">“{m.title}”</span>: {m.reason}</li>)}
      </ul>
    </div>
  )
}

/**
 * The sync status, its pending count and last run. A state that could not be
 * read is said to be so, not shown as "Disabled": sync may well be on.
 */
function SyncStatusLine({ query, testId }: { query: UseQueryResult<SyncState>; testId?: string }) {
  if (query.isError) return <StatusReadFailed what="The sync status" query={query} testId="sync-status-failed" />
  const state: SyncState = query.data ?? defaultSyncState
  return (
    <div className="flex flex-wrap items-center gap-2 text-sm">
      <span className="font-medium">Status</span>
      <Badge variant={state.enabled ? 'default' : 'secondary'} data-testid={testId}>{syncStatusLabel(state.status)}</Badge>
      {state.pending_changes > 0 && <Badge variant="outline">{countIE(state.pending_changes)} pending</Badge>}
      {state.last_synced_at && <span className="text-muted-foreground">Last synced: {dateTime(state.last_synced_at)}</span>}
    </div>
  )
}

function Row({ id, label, help, checked, disabled, onChange }: { id: string; label: string; help: string; checked: boolean; disabled?: boolean; onChange: (on: boolean) => void }) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div>
        <Label htmlFor={id}>{label}</Label>
        <p className="text-sm text-muted-foreground">{help}</p>
      </div>
      <Switch id={id} checked={checked} disabled={disabled} onCheckedChange={onChange} />
    </div>
  )
}

export function CloudSyncTab() {
  const { settings, updateSettings } = useAppSettings()
  const queryClient = useQueryClient()
  const sync: SyncSection = { ...makeDefaultAppSettings().sync, ...settings.sync }
  const cloudOn = settings.cloud_sync_enabled === true
  const graphOn = sync.graph_enabled === true

  const { saveSync } = useSaveSync()

  const stateKey = queryKeys.syncState(cloudOn)
  const statusKey = queryKeys.graphStatus(graphOn)
  const stateQuery = useQuery({ queryKey: stateKey, queryFn: getSyncState, retry: false })
  useSyncStateFollowsEvents()
  const statusQuery = useQuery({ queryKey: statusKey, queryFn: graphGetStatus, retry: false })
  const state: SyncState = stateQuery.data ?? defaultSyncState
  const graph: GraphStatus | null = statusQuery.data ?? null
  const setState = (s: SyncState) => queryClient.setQueryData(stateKey, s)
  // Signing in turns the OneDrive switch on and a run stamps its time: both
  // are stored in the settings document, read again here so the page (and
  // the next save of the document) holds them.
  const reload = () => Promise.all([
    queryClient.invalidateQueries({ queryKey: ['sync-state'] }),
    queryClient.invalidateQueries({ queryKey: ['graph-status'] }),
    queryClient.invalidateQueries({ queryKey: queryKeys.settings }),
  ])

  const [syncing, setSyncing] = useState(false)
  const [graphSyncing, setGraphSyncing] = useState(false)
  const [leftAside, setLeftAside] = useState<readonly SkippedMatter[]>([])
  const [driveLeftAside, setDriveLeftAside] = useState<readonly SkippedMatter[]>([])
  const [device, setDevice] = useState<DeviceLoginInfo | null>(null)
  const [waiting, setWaiting] = useState(false)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  // Which round of polling is current: a "pending" answer that comes back
  // after the polling stopped or started over asks for no further poll.
  const polling = useRef(0)
  const stopPolling = () => {
    polling.current += 1
    if (timer.current) clearTimeout(timer.current)
    timer.current = null
  }
  useEffect(() => stopPolling, [])

  const { typed, fields, setField, saveTypedNow } = useSyncTextFields(saveSync)

  const guess = useQuery({ queryKey: queryKeys.cloudSyncFolder, queryFn: detectOnedriveSyncFolder, retry: false, staleTime: Infinity }).data
  const guessedFolder = typeof guess?.default_sync_folder === 'string' ? guess.default_sync_folder : null

  async function switchCloud(on: boolean) {
    try {
      setState(await setSyncEnabled(on))
      await updateSettings((s) => ({ ...s, cloud_sync_enabled: on }))
    } catch (err) {
      failToast('Failed to update sync', err)
    }
  }

  async function runSync() {
    setSyncing(true)
    try {
      const answer = await triggerSync()
      setState(answer)
      setLeftAside(answer.last_import_summary?.skipped ?? [])
      toast.success(syncSummaryMessage(answer))
      toastSyncSkipped(answer)
    } catch (err) {
      failToast('Sync failed', err)
      // A run that stops part-way keeps what it delivered: the status is read
      // again so the changes it sent are no longer counted as pending.
      void queryClient.invalidateQueries({ queryKey: ['sync-state'] })
    } finally {
      setSyncing(false)
    }
  }

  async function switchGraph(on: boolean) {
    try {
      await saveSync({ graph_enabled: on })
      await reload()
    } catch (err) {
      failToast('Failed to update OneDrive API sync', err)
    }
  }

  async function connect() {
    // The ID as typed counts: it is stored first if its save is still waiting.
    if (!(fields.graph_client_id ?? '').trim()) {
      toast.error(CLIENT_ID_MISSING)
      return
    }
    setWaiting(true)
    let start: DeviceLoginInfo
    try {
      if (typed.status === 'pending') await saveTypedNow()
      start = await graphStartDeviceLogin()
    } catch (err) {
      setWaiting(false)
      failToast('Failed to start Microsoft sign-in', err)
      return
    }
    setDevice(start)
    stopPolling()
    const run = polling.current
    // The next poll is timed from the answer to the last: one still waiting
    // on the identity platform is never joined by another, which would spend
    // the same device code twice.
    const pollLater = () => {
      if (run === polling.current) timer.current = setTimeout(pollOnce, devicePollMs(start.interval))
    }
    const pollOnce = () => {
      graphPollDeviceLogin().then((r) => {
        if (r.status === 'success') {
          stopPolling()
          setDevice(null)
          setWaiting(false)
          void reload()
          toast.success(r.account_email ? `Connected as ${r.account_email}` : 'Microsoft 365 connected')
        } else if (r.status === 'expired' || r.status === 'error') {
          stopPolling()
          setDevice(null)
          setWaiting(false)
          toast.error(r.error_message?.trim() ? r.error_message : 'Microsoft sign-in failed')
        } else {
          pollLater()
        }
      }, (err) => {
        // A poll that failed keeps its code, here and at the identity
        // platform: a sign-in finished meanwhile is taken in by the next
        // poll. The failure is told once, and "Connect" offered again in case
        // it lasts (a new start ends this round).
        if (!told) failToast('Sign-in poll failed', err)
        told = true
        setWaiting(false)
        pollLater()
      })
    }
    let told = false
    pollLater()
  }

  async function disconnect() {
    stopPolling()
    setDevice(null)
    setWaiting(false)
    try {
      const answer = await graphDisconnect()
      queryClient.setQueryData(statusKey, answer)
      await saveSync({ graph_enabled: false })
      toast.success('Microsoft 365 disconnected')
    } catch (err) {
      failToast('Disconnect failed', err)
    }
  }

  async function runGraphSync() {
    setGraphSyncing(true)
    try {
      const r = await graphSyncNow()
      await reload()
      setDriveLeftAside(r.skipped ?? [])
      toast.success(`OneDrive sync complete — uploaded ${countIE(r.files_uploaded)}, downloaded ${countIE(r.files_downloaded)}`)
      toastSkipped(r.skipped)
    } catch (err) {
      failToast('OneDrive sync failed', err)
      // A run that stops part-way keeps what it delivered (and may have
      // renewed or lost the connection): the status and the connection are
      // read again so the changes it sent are no longer counted as pending.
      void reload()
    } finally {
      setGraphSyncing(false)
    }
  }

  async function browse() {
    try {
      const chosen = await chooseFolder(fields.folder_path ?? '')
      if (!chosen) return
      // The autosave answers a refused save with nothing rather than throwing:
      // a folder that was not stored must not be told as updated.
      await saveTypedNow({ ...fields, folder_path: chosen })
      toast.success('Sync folder updated')
    } catch (err) {
      failToast('Failed to choose folder', err)
    }
  }

  async function takeGuess(folder: string) {
    const saved = await typed.saveNow({ ...fields, folder_path: folder })
    // A failed save is told by the line under the field.
    if (saved) toast.success('Sync folder updated')
  }

  async function switchSection(patch: Partial<SyncSection>) {
    try {
      await saveSync(patch)
    } catch (err) {
      failToast('Save failed', err)
    }
  }

  async function switchAutoFile(on: boolean) {
    try {
      await updateSettings((s) => ({ ...s, case_hub: { ...makeDefaultAppSettings().case_hub, ...s.case_hub, auto_archive_exports: on } }))
    } catch (err) {
      failToast('Save failed', err)
    }
  }

  const spin = (busy: boolean) => <RefreshCw aria-hidden="true" className={busy ? 'animate-spin' : undefined} />

  return (
    <div className="space-y-6" data-testid="cloud-sync-tab">
      <Card data-testid="folder-mirror-card">
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><Cloud aria-hidden="true" className="size-5" />Folder mirror (beta)</CardTitle>
          <CardDescription>
            Uses the OneDrive or Dropbox <strong>desktop app</strong> — no Microsoft 365 login inside Tollbrae. Point at a synced folder: each sync copies this installation's changes into it and takes in the matters colleagues' installations have left there.
          </CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          <Row id="cloud-sync-on" label="Enable cloud sync" help="Queues changes to the sync outbox and mirrors data on sync." checked={cloudOn} onChange={(on) => void switchCloud(on)} />
          <div className="flex flex-wrap items-center justify-between gap-3">
            <SyncStatusLine query={stateQuery} testId="sync-status" />
            <Button variant="outline" disabled={!cloudOn || syncing} onClick={() => void runSync()}>{spin(syncing)}Sync now</Button>
          </div>
          {state.error_message && <p className="text-sm text-destructive" role="status">{state.error_message}</p>}
          <LeftAside skipped={leftAside} testId="sync-left-aside" />
        </CardContent>
      </Card>

      <Card data-testid="graph-card">
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><Link2 aria-hidden="true" className="size-5" />Microsoft 365 / OneDrive API</CardTitle>
          <CardDescription>
            Optional direct sync to OneDrive via Microsoft Graph — no desktop client required. Data goes to the Tollbrae folder of your OneDrive.
          </CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          <Row id="graph-on" label="Enable OneDrive API sync" help="Runs Graph push/pull when cloud sync is triggered and tokens are present." checked={graphOn} onChange={(on) => void switchGraph(on)} />
          <div className="grid gap-2">
            <Label htmlFor="graph_client_id">Application (client) ID</Label>
            <Input id="graph_client_id" className="font-mono" placeholder="e.g. 3f2b6c1e-0000-4a5b-9c8d-1234567890ab" aria-describedby="graph_client_id_help"
              value={fields.graph_client_id ?? ''} onChange={(e) => setField('graph_client_id', e.target.value)} />
            <p id="graph_client_id_help" className="text-xs text-muted-foreground">
              The ID of your firm's app registration in Microsoft Entra ID (Azure portal → App registrations → your app → Overview). The app needs "Allow public client flows" switched on and the delegated permissions Files.ReadWrite and offline_access. Sign-in uses it; Tollbrae ships no ID of its own.
            </p>
          </div>
          {statusQuery.isError ? (
            <StatusReadFailed what="The Microsoft 365 status" query={statusQuery} testId="graph-status-failed" />
          ) : (
            <div className="flex flex-wrap items-center gap-2 text-sm">
              <span className="font-medium">Connection</span>
              <Badge variant={graph?.connected ? 'default' : 'secondary'} data-testid="graph-connection">{graph?.connected ? 'Connected' : 'Not connected'}</Badge>
              {graph?.account_email && <Badge variant="outline">{graph.account_email}</Badge>}
              {graph?.last_synced_at && <span className="text-muted-foreground">Last API sync: {dateTime(graph.last_synced_at)}</span>}
              {graph?.remote_path && <span className="text-muted-foreground">Remote path: <code>{graph.remote_path}</code></span>}
            </div>
          )}
          <div className="flex flex-wrap gap-2">
            {/* A connection that may be in place is neither offered again nor ended unseen. */}
            {statusQuery.isError ? null : graph?.connected ? (
              <Button variant="outline" onClick={() => void disconnect()}><Unlink aria-hidden="true" />Disconnect</Button>
            ) : (
              <Button variant="outline" disabled={waiting} className={waiting ? 'animate-pulse' : undefined} onClick={() => void connect()}>
                {waiting ? <Loader2 aria-hidden="true" className="animate-spin" /> : <Link2 aria-hidden="true" />}{waiting ? 'Waiting for sign-in…' : 'Connect'}
              </Button>
            )}
            <Button variant="outline" disabled={!graph?.connected || !graphOn || graphSyncing} onClick={() => void runGraphSync()}>{spin(graphSyncing)}Sync now</Button>
          </div>
          <LeftAside skipped={driveLeftAside} testId="drive-left-aside" />
          {device && (
            <div className="space-y-2 rounded-md border border-dashed p-4" data-testid="device-code">
              <p className="font-medium">Sign in with Microsoft</p>
              <p className="text-sm text-muted-foreground">{device.message}</p>
              <p><code className="text-2xl font-semibold tracking-[0.3em]" data-testid="device-user-code">{device.user_code}</code></p>
              <div className="flex flex-wrap gap-2">
                <Button variant="secondary" onClick={() => { void navigator.clipboard?.writeText(device.user_code).then(() => toast.success('Code copied'), () => toast.error('Could not copy the code')) }}>Copy code</Button>
                <Button variant="outline" onClick={() => { window.open(device.verification_uri, '_blank', 'noopener,noreferrer') }}>Open browser</Button>
              </div>
            </div>
          )}
        </CardContent>
      </Card>

      <Card data-testid="sync-folder-card">
        <CardHeader>
          <CardTitle className="text-lg">Sync folder</CardTitle>
          <CardDescription>Choose a folder inside your cloud-synced Documents tree. Each sync copies the practice data, and new exports when you choose, into it.</CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          <div className="grid gap-2">
            <Label htmlFor="sync_folder">Folder path</Label>
            <div className="flex flex-wrap gap-2">
              <Input id="sync_folder" className="min-w-0 flex-1 font-mono" placeholder="e.g. Documents/Tollbrae/Cloud Sync" value={fields.folder_path ?? ''} onChange={(e) => setField('folder_path', e.target.value)} />
              <Button variant="outline" onClick={() => void browse()}><FolderOpen aria-hidden="true" />Browse</Button>
            </div>
            {typed.status === 'error' && <p className="text-sm text-destructive" role="status">The sync folder could not be saved.</p>}
            {guessedFolder && (fields.folder_path ?? '').trim() === '' && (
              <div className="flex flex-wrap items-center gap-2 text-sm" data-testid="onedrive-guess">
                <span className="text-muted-foreground">OneDrive folder found: <code className="break-all">{guessedFolder}</code></span>
                <Button variant="secondary" size="sm" onClick={() => void takeGuess(guessedFolder)}>Use this folder</Button>
              </div>
            )}
          </div>
          <Row id="auto-push-exports" label="Auto-push exports" help="Copy new files from the global export folder on each sync." checked={sync.auto_push_exports} onChange={(on) => void switchSection({ auto_push_exports: on })} />
        </CardContent>
      </Card>

      <Card data-testid="remote-backup-card">
        <CardHeader>
          <CardTitle className="text-lg">Backup in the sync folder</CardTitle>
          <CardDescription>Each sync makes a full backup on this computer and copies it into the sync folder, so it travels with the folder's own file synchronisation. The storage address and bucket below are recorded with each backup.</CardDescription>
        </CardHeader>
        <CardContent className="space-y-4">
          <Row id="remote-backup-on" label="Copy a backup into the sync folder" help="Runs on each sync when cloud sync is on." checked={sync.remote_backup_enabled} onChange={(on) => void switchSection({ remote_backup_enabled: on })} />
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-2">
              <Label htmlFor="backup_endpoint">Storage address</Label>
              <Input id="backup_endpoint" placeholder="https://s3.example.com" value={fields.remote_backup_endpoint ?? ''} onChange={(e) => setField('remote_backup_endpoint', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="backup_bucket">Bucket</Label>
              <Input id="backup_bucket" placeholder="e.g. practice-backups" value={fields.remote_backup_bucket ?? ''} onChange={(e) => setField('remote_backup_bucket', e.target.value)} />
            </div>
          </div>
        </CardContent>
      </Card>

      <Card data-testid="document-room-card">
        <CardHeader>
          <CardTitle className="text-lg">Document room</CardTitle>
          <CardDescription>Auto-file exports into each case&apos;s document room.</CardDescription>
        </CardHeader>
        <CardContent>
          <Row id="auto-archive-exports" label="Auto-file exports to document room" help="When enabled, PDF/DOCX/ZIP exports are copied into each case's document room." checked={settings.case_hub?.auto_archive_exports !== false} onChange={(on) => void switchAutoFile(on)} />
        </CardContent>
      </Card>
    </div>
  )
}

/** The sync section's typed fields: edited on screen, saved once typing pauses. */
function useSyncTextFields(saveSync: (patch: Partial<SyncSection>) => Promise<AppSettings>) {
  const { settings } = useAppSettings()
  const sync = settings.sync ?? makeDefaultAppSettings().sync
  const source = useMemo<TypedFields>(() => ({
    folder_path: sync.folder_path ?? '',
    remote_backup_endpoint: sync.remote_backup_endpoint ?? '',
    remote_backup_bucket: sync.remote_backup_bucket ?? '',
    graph_client_id: sync.graph_client_id ?? '',
  }), [sync.folder_path, sync.remote_backup_endpoint, sync.remote_backup_bucket, sync.graph_client_id])
  // A failed save of typing shows under the field, not as a toast per pause;
  // its reason is kept for a save made at once, whose caller tells it.
  const failure = useRef<unknown>(undefined)
  const typed = useAutosave<TypedFields>(async (v) => {
    const clientId = (v.graph_client_id ?? '').trim()
    const saved = await saveSync({ folder_path: blankAsNull(v.folder_path), remote_backup_endpoint: blankAsNull(v.remote_backup_endpoint), remote_backup_bucket: blankAsNull(v.remote_backup_bucket), graph_client_id: clientId || null })
    return { folder_path: saved.sync?.folder_path ?? '', remote_backup_endpoint: saved.sync?.remote_backup_endpoint ?? '', remote_backup_bucket: saved.sync?.remote_backup_bucket ?? '', graph_client_id: saved.sync?.graph_client_id ?? '' }
  }, { source, delayMs: 1000, onError: (err) => { failure.current = err } })
  const fields = typed.value ?? source
  const setField = (key: keyof TypedFields, text: string) => typed.edit((v) => ({ ...v, [key]: text }))
  /** Stores the fields at once, throwing the reason when they were not stored. */
  const saveTypedNow = async (next?: TypedFields) => {
    failure.current = undefined
    const saved = await typed.saveNow(next)
    if (saved === null) throw failure.current ?? new Error('The sync folder could not be saved.')
    return saved
  }
  return { typed, fields, setField, saveTypedNow }
}

function useSaveSync() {
  const { updateSettings } = useAppSettings()
  const saveSync = useCallback(
    (patch: Partial<SyncSection>) => updateSettings((s) => ({ ...s, sync: { ...makeDefaultAppSettings().sync, ...s.sync, ...patch } })),
    [updateSettings],
  )
  return { saveSync }
}

/** The companion's one sync card: the folder and a pull from the firm's mirror. */
export function MobileSyncCard() {
  const { settings, updateSettings } = useAppSettings()
  const queryClient = useQueryClient()
  const { saveSync } = useSaveSync()
  const { typed, fields, setField, saveTypedNow } = useSyncTextFields(saveSync)
  const cloudOn = settings.cloud_sync_enabled === true
  // Read again when the stored folder changes too: its save is itself a
  // change that waits in the outbox while sync is on.
  const stateKey = queryKeys.syncStateOfFolder(cloudOn, settings.sync?.folder_path ?? null)
  const stateQuery = useQuery({ queryKey: stateKey, queryFn: getSyncState, retry: false })
  useSyncStateFollowsEvents()
  const [pulling, setPulling] = useState(false)
  const [leftAside, setLeftAside] = useState<readonly SkippedMatter[]>([])
  const folder = (fields.folder_path ?? '').trim()

  async function switchCloud(on: boolean) {
    try {
      queryClient.setQueryData(stateKey, await setSyncEnabled(on))
      await updateSettings((s) => ({ ...s, cloud_sync_enabled: on }))
    } catch (err) {
      failToast('Failed to update sync', err)
    }
  }

  async function pull() {
    if (folder === '') {
      toast.error('Set a sync folder path first')
      return
    }
    setPulling(true)
    try {
      // A folder typed but not stored would be pulled from the stored one.
      if (typed.status === 'pending') await saveTypedNow()
      const answer = await triggerSync()
      queryClient.setQueryData(stateKey, answer)
      setLeftAside(answer.last_import_summary?.skipped ?? [])
      toast.success(syncSummaryMessage(answer))
      toastSyncSkipped(answer)
    } catch (err) {
      failToast('Sync failed', err)
      void queryClient.invalidateQueries({ queryKey: ['sync-state'] })
    } finally {
      setPulling(false)
    }
  }

  return (
    <Card data-testid="mobile-sync-card">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><Cloud aria-hidden="true" className="size-5" />Firm mirror sync</CardTitle>
        <CardDescription>Pull read-only matter data from your firm&apos;s cloud-synced folder. Configure the same folder path as desktop.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4">
        <Row id="mobile-sync-on" label="Enable sync" help="Required to import matters from the mirror." checked={cloudOn} onChange={(on) => void switchCloud(on)} />
        <div className="grid gap-2">
          <Label htmlFor="mobile_sync_folder">Sync folder path</Label>
          <Input id="mobile_sync_folder" className="font-mono" placeholder="e.g. OneDrive/Tollbrae/Cloud Sync" value={fields.folder_path ?? ''} onChange={(e) => setField('folder_path', e.target.value)} />
          <p className="text-sm text-muted-foreground">Paste the path to your synced folder. On Android, use the folder exposed by OneDrive or Files.</p>
        </div>
        <SyncStatusLine query={stateQuery} testId="mobile-sync-status" />
        {/* Left enabled with the folder blank, so that a tap says what is missing. */}
        <Button className="min-h-11 w-full" disabled={!cloudOn || pulling} onClick={() => void pull()}>
          <RefreshCw aria-hidden="true" className={pulling ? 'animate-spin' : undefined} />{pulling ? 'Pulling…' : 'Pull now'}
        </Button>
        <LeftAside skipped={leftAside} testId="sync-left-aside" />
      </CardContent>
    </Card>
  )
}
