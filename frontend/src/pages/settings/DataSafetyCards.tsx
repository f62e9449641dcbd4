// The firm tab's data safety and local backup cards. Unlike the rest of the
// page they do not edit the working copy: every change is saved at once, so a
// solicitor who switches the vault on knows it is on.
import { useEffect, useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Archive, CheckCircle2, FolderOpen, History, Loader2, RefreshCw, ShieldCheck } from 'lucide-react'
import {
  backupCreate,
  backupGetDefaultDir,
  dataSafetyBackupNow,
  dataSafetyMirrorNow,
  dataSafetyEnsureVault,
  dataSafetyGetStatus,
  type BackupResult,
  type DataSafetyStatus,
} from '../../api/dataSafety'
import { openFolderOrReveal } from '../../lib/browserDownload'
import { chooseFolder } from '../../lib/fileChooser'
import { pathWords } from '../../lib/platformWords'
import type { AppSettings } from '../../api/settings'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Input, Label } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { boundedWholeNumber, typedWholeNumber, formatByteSize, formatStatusTime } from '../../lib/dataSafety'
import { errorText } from '../../lib/errorText'
import { countIE, plural } from '../../lib/plural'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { failToast } from '../../lib/failToast'
import { queryKeys } from '../../lib/queryKeys'
import { makeDefaultAppSettings } from '../../lib/settings'
import { useAppSettings } from '../../providers/SettingsProvider'

type DataSafety = AppSettings['data_safety']

function Spinning({ busy, icon: Icon }: { busy: boolean; icon: typeof Archive }) {
  return busy ? <Loader2 aria-hidden="true" className="animate-spin" /> : <Icon aria-hidden="true" />
}

export function DataSafetyCard() {
  const { settings, saving, updateSettings } = useAppSettings()
  const current: DataSafety = { ...makeDefaultAppSettings().data_safety, ...settings.data_safety }
  const [folder, setFolder] = useState(current.folder_path ?? '')
  const [keepText, setKeepText] = useState(String(current.keep_versions))
  const [hoursText, setHoursText] = useState(String(current.auto_backup_hours))
  const [mirroring, setMirroring] = useState(false)
  const [backingUp, setBackingUp] = useState(false)

  // Read again whenever the switch or the folder changes (they are in the key).
  const queryClient = useQueryClient()
  const statusQuery = useQuery({ queryKey: queryKeys.dataSafetyStatus(current.folder_path, current.enabled), queryFn: dataSafetyGetStatus, retry: false })
  const status: DataSafetyStatus | null = statusQuery.data ?? null
  useEffect(() => {
    if (statusQuery.isError) failToast('Could not load data safety status', statusQuery.error)
  }, [statusQuery.isError, statusQuery.error])
  useEffect(() => {
    if (status) setFolder((f) => (f === '' ? status.vault_path : f))
  }, [status])
  const readStatus = () => queryClient.invalidateQueries({ queryKey: queryKeys.allDataSafetyStatus })

  async function save(patch: Partial<DataSafety>, success: string) {
    try {
      await updateSettings((s) => ({ ...s, data_safety: { ...makeDefaultAppSettings().data_safety, ...s.data_safety, ...patch } }))
      toast.success(success)
      await readStatus()
    } catch (err) {
      failToast('Failed to save data safety settings', err)
    }
  }

  const saveHours = (n: number) => void save({ auto_backup_hours: n }, n === 0 ? 'Auto ZIP backup off (manual only)' : 'Auto backup interval updated')

  // The boxes save as they are typed in, and stay open to the next key while
  // a save runs (a box switched off mid-number loses the keys after it). A
  // text not saved as typed (below the lower bound, or no number) is settled
  // when the box is left: kept within the bounds, an emptied box as 0 would
  // be, and anything else put back as stored.
  function settle(text: string, min: number, max: number, stored: number, setText: (t: string) => void, send: (n: number) => void) {
    const typed = typedWholeNumber(text, min, max)
    if (typed !== null) {
      setText(String(typed))
      return
    }
    const n = boundedWholeNumber(text, min, max)
    if (n === null) {
      setText(String(stored))
      return
    }
    setText(String(n))
    if (n !== stored) send(n)
  }

  async function browse() {
    try {
      const chosen = await chooseFolder(folder)
      if (!chosen) return
      setFolder(chosen)
      await save({ folder_path: chosen }, 'Data safety folder updated')
    } catch (err) {
      failToast('Folder pick failed', err)
    }
  }

  async function openVault() {
    try {
      await openFolderOrReveal(status?.vault_path, dataSafetyEnsureVault)
    } catch (err) {
      failToast('Could not open folder', err)
    }
  }

  async function mirrorNow() {
    setMirroring(true)
    try {
      const n = await dataSafetyMirrorNow()
      toast.success(`Mirrored ${plural(n, 'record')} into Current/ + History/`)
      await readStatus()
    } catch (err) {
      failToast('Mirror failed', err)
    } finally {
      setMirroring(false)
    }
  }

  async function backupNow() {
    setBackingUp(true)
    try {
      const r = await dataSafetyBackupNow()
      toast.success(`Full backup saved (${formatByteSize(r.size_bytes)})`)
      await readStatus()
    } catch (err) {
      failToast('Backup failed', err)
    } finally {
      setBackingUp(false)
    }
  }

  const actionsOff = mirroring || backingUp || !current.enabled

  return (
    <Card className="border-green-300 dark:border-green-800" data-testid="data-safety-card">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><ShieldCheck aria-hidden="true" className="size-5 text-green-600" />Data safety</CardTitle>
        <CardDescription>Every save is copied into a folder you can open in {pathWords.fileManager} — with previous versions and full database backups. Solicitors should never depend only on {pathWords.hiddenDataFile}.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4">
        <div className="flex items-center justify-between gap-4">
          <Label htmlFor="data-safety-on">{pathWords.vaultSwitch}</Label>
          <Switch id="data-safety-on" checked={current.enabled} disabled={saving}
            onCheckedChange={(on) => void save({ enabled: on }, on ? 'Data safety on' : 'Data safety off — not recommended')} />
        </div>

        <div className="grid gap-2">
          <Label htmlFor="data-safety-folder">Safety folder</Label>
          <div className="flex flex-wrap gap-2">
            <Input id="data-safety-folder" className="min-w-0 flex-1 font-mono" placeholder={pathWords.vaultPlaceholder} value={folder} onChange={(e) => setFolder(e.target.value)} />
            <Button variant="outline" onClick={() => void browse()}>Browse…</Button>
            <Button variant="secondary" disabled={folder.trim() === '' || saving} onClick={() => void save({ folder_path: folder.trim() }, 'Safety folder saved')}>Save path</Button>
          </div>
          <p className="text-xs text-muted-foreground">Default: {pathWords.vaultPlaceholder} · contains Current, History, Backups, SAVE-LOG.txt</p>
        </div>

        {/* Each figure is saved as typed, held within its bounds; on leaving the
            field it shows the figure saved, not one outside them. */}
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="grid gap-2">
            <Label htmlFor="keep-versions">Versions to keep per record</Label>
            <Input id="keep-versions" type="number" min={5} max={200} value={keepText}
              onChange={(e) => {
                setKeepText(e.target.value)
                const n = typedWholeNumber(e.target.value, 5, 200)
                if (n !== null) void save({ keep_versions: n }, 'Version retention updated')
              }}
              onBlur={() => settle(keepText, 5, 200, current.keep_versions, setKeepText, (n) => void save({ keep_versions: n }, 'Version retention updated'))} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="auto-backup">Full ZIP backup every (hours)</Label>
            <Input id="auto-backup" type="number" min={0} max={168} value={hoursText} aria-describedby="auto-backup-help"
              onChange={(e) => {
                setHoursText(e.target.value)
                const n = typedWholeNumber(e.target.value, 0, 168)
                if (n !== null) saveHours(n)
              }}
              onBlur={() => settle(hoursText, 0, 168, current.auto_backup_hours, setHoursText, saveHours)} />
            <p id="auto-backup-help" className="text-xs text-muted-foreground">0 = manual only</p>
          </div>
        </div>

        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={() => void openVault()}><FolderOpen aria-hidden="true" />{pathWords.openFolder}</Button>
          <Button variant="outline" disabled={actionsOff} onClick={() => void mirrorNow()}><Spinning busy={mirroring} icon={RefreshCw} />Mirror all now</Button>
          <Button variant="outline" disabled={actionsOff} onClick={() => void backupNow()}><Spinning busy={backingUp} icon={Archive} />Full backup now</Button>
        </div>

        {!status && statusQuery.isError ? (
          // A status that could not be read is not one still being read: the
          // card says so rather than "Checking vault…" for as long as it is open.
          <StatusReadFailed what="The vault's status" query={statusQuery} testId="data-safety-status-failed" className="rounded-md border border-amber-300 p-3" />
        ) : !status ? (
          <p className="text-sm text-muted-foreground" role="status">Checking vault…</p>
        ) : (
          <div className="space-y-1 rounded-md border bg-muted/50 p-3 text-sm" data-testid="data-safety-status">
            {status.vault_writable ? (
              <p className="flex items-center gap-2 font-medium"><CheckCircle2 aria-hidden="true" className="size-4 text-green-600" />Vault ready and writable</p>
            ) : (
              <p className="flex items-center gap-2 font-medium"><History aria-hidden="true" className="size-4 text-amber-600" />Vault path not writable</p>
            )}
            <p className="break-all font-mono text-xs">{status.vault_path}</p>
            <p>Last save mirrored: {formatStatusTime(status.last_save_at)}</p>
            <p>Last full ZIP: {formatStatusTime(status.last_backup_at)}</p>
            {status.last_backup_path && <p className="break-all font-mono text-xs" data-testid="last-backup-path">{status.last_backup_path}</p>}
            <p>History files on disk: {countIE(status.history_file_count)} (keeping {countIE(status.keep_versions)} per record)</p>
          </div>
        )}
      </CardContent>
    </Card>
  )
}

export function LocalBackupCard() {
  const { settings } = useAppSettings()
  const safety = settings.data_safety
  // The folder follows the data safety switch and folder, and the export
  // folder (the place while the vault is off). A folder that could not be
  // read is told as such: a guessed one would be wrong whenever data safety
  // puts backups in its own folder.
  const dirQuery = useQuery({ queryKey: queryKeys.backupDefaultDir(safety?.folder_path, safety?.enabled, settings.export?.folder_path), queryFn: backupGetDefaultDir, retry: false })
  const savesTo = dirQuery.data ?? (dirQuery.isError ? `the folder could not be read (${errorText(dirQuery.error, 'no reason was given')})` : '…')
  const [running, setRunning] = useState(false)
  const [last, setLast] = useState<BackupResult | null>(null)

  async function create() {
    setRunning(true)
    try {
      const r = await backupCreate(null)
      setLast(r)
      toast.success(`Backup saved (${formatByteSize(r.size_bytes)})`)
    } catch (err) {
      failToast('Backup failed', err)
    } finally {
      setRunning(false)
    }
  }

  return (
    <Card data-testid="local-backup-card">
      <CardHeader>
        <CardTitle className="flex items-center gap-2 text-lg"><Archive aria-hidden="true" className="size-5" />Local backup</CardTitle>
        <CardDescription>One-off full ZIP of the SQLite database, client document files, and branding. With data safety on, ZIPs also land automatically under the safety folder's Backups/ subfolder.</CardDescription>
      </CardHeader>
      <CardContent className="space-y-3">
        <details className="rounded-md border p-3 text-sm" data-testid="restore-help">
          <summary className="cursor-pointer font-medium">How to restore from a backup</summary>
          <ol className="mt-2 list-decimal space-y-1 pl-5 text-muted-foreground">
            <li>Close Tollbrae.</li>
            <li>Copy the application's data folder somewhere safe first, so nothing current is lost.</li>
            <li>Open the backup ZIP (the newest is in the safety folder's Backups/ subfolder). Its <code>data</code> folder holds the database (<code>tollbrae.db</code>), the client document files and the branding.</li>
            <li>Put the contents of that <code>data</code> folder into the application's data folder, in place of what is there, and start Tollbrae again.</li>
            <li>The safety folder's Current/ and History/ folders also keep readable copies of each client file and its earlier versions, to look back at one record without restoring everything.</li>
          </ol>
        </details>
        <Button disabled={running} onClick={() => void create()}><Spinning busy={running} icon={Archive} />Create backup now</Button>
        <p className="text-xs text-muted-foreground">Saves to: <span className="break-all" data-testid="backup-saves-to">{savesTo}</span></p>
        {last && (
          <div className="space-y-1 rounded-md border bg-muted/50 p-3 text-sm" data-testid="last-backup">
            <p className="font-medium">Last backup</p>
            <p className="break-all">{last.path}</p>
            <p className="text-xs text-muted-foreground">{formatByteSize(last.size_bytes)} · {plural(last.matter_document_count, 'document file')}</p>
          </div>
        )}
      </CardContent>
    </Card>
  )
}
