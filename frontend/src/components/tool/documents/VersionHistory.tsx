// The History tab of a tool's matter document: labelled snapshots saved on
// request, listed newest first, any of them restored; beneath them what the
// tool adds of its own (its audit trail, its chase log). Where a label is
// optional the field and its button sit in the "Version history" card over
// the list; where one is required they have a "Save snapshot" card of their
// own. One save or restore runs at a time: a restore racing a save would
// leave it unclear which document the matter holds.
import { useId, useState, type ReactNode } from 'react'
import { useQuery, useQueryClient, type QueryKey } from '@tanstack/react-query'
import { toast } from 'sonner'
import { failToast, type FailWording } from '../../../lib/failToast'
import { useReadFailureToast } from '../../../lib/useReadFailure'
import { Button } from '../../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../ui/card'
import { Input, Label } from '../../ui/input'
import { dateTimeIE } from '../../../lib/dates'

/** A saved snapshot as the tools' version commands list it. */
export interface Version {
  id: string
  label: string | null
  created_at: string
}

/** A tool's version commands (most tools' api objects have them under these names). */
export interface VersionCommands<T> {
  /** Lists the matter's versions, newest first. */
  listVersions: (matterId: string) => Promise<Version[]>
  /** Saves a snapshot of the matter's stored document under `label`. */
  saveVersion: (matterId: string, label: string) => Promise<unknown>
  /** Restores a version and answers what the back end answers (the restored document, say). */
  restoreVersion: (versionId: string) => Promise<T>
}

/** The tab's words and test ids, fixed for a tool. */
export interface VersionHistorySetup {
  /** The tab's heading, where the tool names it otherwise than "History". */
  title?: string
  /** The line under the heading. */
  description: string
  /** The label field's example. */
  placeholder: string
  /** Each version row's test id; the label field's id is `<testId>-label`. */
  testId: string
  /** The whole tab's test id. */
  tabTestId?: string
  /** The label a snapshot gets when none is typed; without it a label is required. */
  defaultLabel?: string
  /** The tool's own words for the save button and the two toasts, where they differ. */
  saveButton?: string
  savedToast?: string
  restoreFailed?: string
  /** How the tab's failures are worded (by default its own text, the reason beneath). */
  failWording?: FailWording
}

export interface VersionHistoryProps<T> {
  matterId: string
  versions: VersionCommands<T>
  /** Where the list of versions sits in the query cache. */
  queryKey: QueryKey
  /**
   * After a restore: the workspace takes the restored document (the answer,
   * with a read after it to bring it up to date). Its failure leaves the
   * restore made, and told so.
   */
  onRestored: (restored: T) => void | Promise<void>
  setup: VersionHistorySetup
  /**
   * Saves an edit still waiting for its autosave: a snapshot is made from the
   * stored document, and a restore's late autosave of the older copy would
   * write over the restored one, so it goes out before either.
   */
  saveWaitingEdit?: () => Promise<void>
  /** What the tab shows beneath the versions (the tool's audit trail, its chase log). */
  children?: ReactNode
}

export default function VersionHistory<T>({ matterId, versions: commands, queryKey, onRestored, setup, saveWaitingEdit, children }: VersionHistoryProps<T>) {
  const { title = 'History', description, placeholder, testId, tabTestId, defaultLabel } = setup
  const { saveButton = 'Save version', savedToast = 'Version snapshot saved', restoreFailed = 'Restore failed', failWording } = setup
  const queryClient = useQueryClient()
  const versions = useQuery({ queryKey, queryFn: () => commands.listVersions(matterId) })
  const [label, setLabel] = useState('')
  const [saving, setSaving] = useState(false)
  const [restoring, setRestoring] = useState<string | null>(null)
  const labelId = `${testId}-label`
  const headingId = useId()
  const busy = saving || restoring !== null

  // A list that cannot be read is said in a toast as well as in the card.
  useReadFailureToast(versions, 'Failed to load versions', failWording)

  async function saveVersion() {
    const chosen = label.trim() || defaultLabel || ''
    if (!chosen) { toast.error('Version label is required'); return }
    setSaving(true)
    try {
      await saveWaitingEdit?.()
      await commands.saveVersion(matterId, chosen)
      setLabel('')
      await queryClient.invalidateQueries({ queryKey })
      toast.success(savedToast)
    } catch (err) {
      failToast('Failed to save version', err, failWording)
    } finally {
      setSaving(false)
    }
  }

  async function restoreVersion(id: string) {
    setRestoring(id)
    try {
      await saveWaitingEdit?.()
      const restored = await commands.restoreVersion(id)
      // The restore is made once the back end answers it: a workspace that
      // then fails to take it (a read of the document that fails) does not
      // undo it, and it is not told as failed.
      try { await onRestored(restored) } catch { /* the restore stands */ }
      await queryClient.invalidateQueries({ queryKey })
      toast.success('Version restored')
    } catch (err) {
      failToast(restoreFailed, err, failWording)
    } finally {
      setRestoring(null)
    }
  }

  const saveRow = (
    <div className="flex flex-col gap-2 sm:flex-row sm:items-end">
      <div className="flex-1 space-y-1">
        <Label htmlFor={labelId}>{defaultLabel ? 'Version label (optional)' : 'Version label'}</Label>
        <Input id={labelId} value={label} placeholder={placeholder} onChange={(e) => setLabel(e.target.value)} />
      </div>
      <Button disabled={busy} onClick={() => void saveVersion()}>{saving ? 'Saving…' : saveButton}</Button>
    </div>
  )

  return (
    <div className="space-y-4" data-testid={tabTestId}>
      <div>
        <h2 className="text-xl font-semibold">{title}</h2>
        <p className="text-sm text-muted-foreground">{description}</p>
      </div>
      {!defaultLabel && (
        <Card>
          <CardHeader><CardTitle className="text-base">Save snapshot</CardTitle></CardHeader>
          <CardContent>{saveRow}</CardContent>
        </Card>
      )}
      <Card role="region" aria-labelledby={headingId}>
        <CardHeader><CardTitle id={headingId} className="text-base">Version history</CardTitle></CardHeader>
        <CardContent className="space-y-4">
          {defaultLabel && saveRow}
          {versions.isLoading ? (
            <p className="text-sm text-muted-foreground">Loading versions…</p>
          ) : versions.isError ? (
            <div className="flex flex-wrap items-center gap-2">
              <p role="alert" className="text-sm text-destructive">Failed to load versions</p>
              <Button size="sm" variant="outline" disabled={versions.isFetching} onClick={() => void versions.refetch()}>Try again</Button>
            </div>
          ) : !versions.data?.length ? (
            <p className="text-sm text-muted-foreground">No saved versions yet.</p>
          ) : (
            <ul className="divide-y">
              {versions.data.map((v) => (
                <li key={v.id} data-testid={testId} className="flex items-center justify-between gap-2 py-2 text-sm">
                  <span><span className="font-medium">{v.label || defaultLabel || 'Snapshot'}</span> <span className="text-muted-foreground">{dateTimeIE(v.created_at)}</span></span>
                  <Button size="sm" variant="outline" disabled={busy} onClick={() => void restoreVersion(v.id)}>{restoring === v.id ? 'Restoring…' : 'Restore'}</Button>
                </li>
              ))}
            </ul>
          )}
        </CardContent>
      </Card>
      {children}
    </div>
  )
}
