// The overview panels that act on the matter as a whole rather than on one
// tool: the hub's canonical values and pushing them into the tools, where the
// tools' own values have drifted from the hub, and the matter against its copy
// in the synced folder. Each reads its own data (a failed read is said with
// its reason in the panel, never shown as empty); actions report through
// toasts with the back end's own reason.
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { AlertTriangle, CheckCircle2, Cloud, Database, RefreshCw } from 'lucide-react'
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { firmTemplatesApi } from '../../../api/firmTemplates'
import { matterApplyHubAutofill, matterGetAutofillDrift } from '../../../api/matters'
import { getMatterMirrorDrift, pullMatterFromMirror, triggerSync } from '../../../api/sync'
import { StatusReadFailed, awaitingRead } from '../../../components/StatusReadFailed'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { codeLabel } from '../../../lib/codeLabel'
import { errorText } from '../../../lib/errorText'
import { failToast, reasonToast } from '../../../lib/failToast'
import { toolLabel } from '../../../lib/tools'
import { appliedText, coreAutofillKeys, coreKeysSet, fieldValue, mismatchBadge, shownValue } from './rules'

const keys = {
  fields: (id: string) => ['matter', id, 'hub-autofill-fields'] as const,
  drift: (id: string) => ['matter', id, 'autofill-drift'] as const,
  mirror: (id: string) => ['matter', id, 'mirror-drift'] as const,
}

function RefreshButton({ label, busy, onClick }: { label: string; busy: boolean; onClick: () => void }) {
  return (
    <Button variant="ghost" size="icon" aria-label={label} disabled={busy} onClick={onClick}>
      <RefreshCw aria-hidden="true" className={busy ? 'animate-spin' : undefined} />
    </Button>
  )
}

export function MatterAutofillPanel({ matterId }: { matterId: string }) {
  const queryClient = useQueryClient()
  const fields = useQuery({ queryKey: keys.fields(matterId), queryFn: () => firmTemplatesApi.listAvailableFields(matterId), retry: false })
  const [applying, setApplying] = useState(false)
  // Read again after a failure, the panel looks as on its first read: no
  // values or counts until the answer comes.
  const catalogue = fields.isSuccess ? fields.data : []
  const readFailed = fields.isError && !awaitingRead(fields)

  async function apply() {
    setApplying(true)
    try {
      const r = await matterApplyHubAutofill(matterId)
      await queryClient.invalidateQueries({ queryKey: ['matter', matterId] })
      toast.success(appliedText(r.tools_updated?.length ?? 0))
    } catch (err) {
      failToast('Apply hub autofill failed', err)
    } finally {
      setApplying(false)
    }
  }

  return (
    <Card data-testid="hub-autofill-panel">
      <CardHeader className="flex-row items-start justify-between gap-2">
        <div className="space-y-1.5">
          <CardTitle className="flex items-center gap-2 text-lg"><Database aria-hidden="true" className="size-5" />Matter autofill source</CardTitle>
          <CardDescription>Canonical values every tool and template should pull from this file{fields.isSuccess ? ` (${coreKeysSet(catalogue)}/9 core keys set)` : ''}.</CardDescription>
        </div>
        <RefreshButton label="Refresh autofill values" busy={fields.isFetching} onClick={() => void fields.refetch()} />
      </CardHeader>
      <CardContent className="space-y-3">
        {/* Counts and values of a read that failed would pass for a matter with none set. */}
        {readFailed ? <StatusReadFailed what="The autofill values" query={fields} testId="hub-autofill-unread" className="text-destructive" /> : (
        <dl className="grid gap-2 sm:grid-cols-2">
          {coreAutofillKeys.map((k) => (
            <div key={k} className="min-w-0">
              <dt className="text-xs text-muted-foreground">{codeLabel(catalogue.find((f) => f.key === k)?.label || k)}</dt>
              <dd className="truncate text-sm">{shownValue(fieldValue(catalogue, k)) || '—'}</dd>
            </div>
          ))}
        </dl>
        )}
        <div className="flex flex-wrap items-center gap-2">
          {fields.isSuccess && <Badge variant="outline">{catalogue.length} fields in catalog</Badge>}
          <Button size="sm" disabled={applying} onClick={() => void apply()}>{applying ? 'Applying…' : 'Apply hub to tools'}</Button>
          <Link to={`/matters/${matterId}?tab=details`} className="text-sm text-primary underline-offset-4 hover:underline">Edit case profile →</Link>
        </div>
        <p className="text-xs text-muted-foreground">Hub edits no longer overwrite tools silently — use Apply here or on the drift panel when ready.</p>
      </CardContent>
    </Card>
  )
}

export function HubDriftPanel({ matterId, refreshToken }: { matterId: string; refreshToken: string }) {
  const queryClient = useQueryClient()
  const drift = useQuery({ queryKey: [...keys.drift(matterId), refreshToken], queryFn: () => matterGetAutofillDrift(matterId), retry: false })
  const [applying, setApplying] = useState(false)
  // A check that failed is no report: an old one or "No drift detected"
  // would pass for an answer the tools never gave.
  const report = drift.isError ? undefined : drift.data
  const count = report?.mismatch_count ?? 0

  async function apply() {
    setApplying(true)
    try {
      await matterApplyHubAutofill(matterId)
      await queryClient.invalidateQueries({ queryKey: ['matter', matterId] })
    } catch (err) {
      // The panel stays as it was, so the failure is said: a silent one
      // would read as values applied.
      failToast('Apply hub autofill failed', err)
    } finally {
      setApplying(false)
    }
  }

  return (
    <Card data-testid="hub-drift-panel">
      <CardHeader className="flex-row items-start justify-between gap-2">
        <div className="space-y-1.5">
          <CardTitle className="flex items-center gap-2 text-lg">
            {count > 0 || drift.isError ? <AlertTriangle aria-hidden="true" className="size-5 text-amber-700" /> : <CheckCircle2 aria-hidden="true" className="size-5 text-green-700" />}
            Hub vs tool drift
          </CardTitle>
          <CardDescription>Compares Case Hub canonical values to attached conveyancing tools ({report?.tools_checked?.length ?? 0} checked).</CardDescription>
        </div>
        <div className="flex items-center gap-1">
          {count > 0 && <Button size="sm" variant="outline" disabled={applying} onClick={() => void apply()}>Apply hub values</Button>}
          <RefreshButton label="Check drift again" busy={drift.isFetching} onClick={() => void drift.refetch()} />
        </div>
      </CardHeader>
      <CardContent>
        {drift.isError ? (
          <p role="alert" className="text-sm text-destructive">Drift could not be checked: {errorText(drift.error, 'Failed to check drift')}</p>
        ) : !report ? (drift.isPending ? <p className="text-sm text-muted-foreground">Checking drift…</p> : null)
          : count === 0 ? (
            <div className="space-y-1">
              <Badge variant="secondary">No drift detected</Badge>
              {report.tools_checked.length > 0 && <p className="text-sm text-muted-foreground">ROT / SDD / SD / CS match the matter file.</p>}
            </div>
          ) : (
            <div className="space-y-2">
              <Badge className="bg-amber-700 text-white" data-testid="drift-count">{mismatchBadge(count)}</Badge>
              <ul className="space-y-2">
                {report.mismatches.map((m, i) => (
                  <li key={`${m.tool_id}-${m.key}-${i}`} className="rounded-md border p-2 text-sm">
                    <p className="font-medium">{m.label} ({toolLabel(m.tool_id)})</p>
                    <p>Hub: {shownValue(m.hub_value)}</p>
                    <p>Tool: {shownValue(m.tool_value)}</p>
                  </li>
                ))}
              </ul>
            </div>
          )}
      </CardContent>
    </Card>
  )
}

// The back end's words for a matter in step with the folder's copy.
const ALIGNED = 'Local and mirror are aligned.'

export function MirrorDriftPanel({ matterId }: { matterId: string }) {
  const mirror = useQuery({ queryKey: keys.mirror(matterId), queryFn: () => getMatterMirrorDrift(matterId), retry: false })
  const [busy, setBusy] = useState(false)
  const status = mirror.data
  const recheck = () => void mirror.refetch()
  // A folder's copy this installation would refuse (a key date that is no
  // day, a tool's row a save would refuse): the pull would only answer the
  // refusal, so the card says it first.
  const refused = status?.mirror_refused ? errorText(status.mirror_refused, status.mirror_refused) : null
  const refusedNote = refused ? (
    <p id={`mirror-refused-${matterId}`} className="text-sm text-amber-800" data-testid="mirror-refused">
      The folder's copy cannot be used here: {refused}
    </p>
  ) : null

  async function useMirror() {
    setBusy(true)
    try {
      if (await pullMatterFromMirror(matterId)) {
        toast.success('Matter updated from OneDrive mirror')
        await mirror.refetch()
        window.location.reload()
      } else {
        toast.info('No mirror copy found for this matter')
      }
    } catch (err) {
      reasonToast('Pull failed', err)
    } finally {
      setBusy(false)
    }
  }

  async function keepLocal() {
    setBusy(true)
    try {
      const answer = await triggerSync(matterId)
      const written = answer.last_import_summary?.data_files_written ?? 0
      const after = await mirror.refetch()
      if (after.data?.has_conflict) toast.error(`The local copy was not pushed: ${after.data.recommendation}`)
      else if (written > 0) toast.success('Synced — local copy pushed to folder')
      else toast.info('Sync ran, but no file was written to the sync folder')
    } catch (err) {
      reasonToast('Sync failed', err)
    } finally {
      setBusy(false)
    }
  }

  if (mirror.isError && !status) {
    // A copy in the folder that cannot be read is not the absence of one:
    // the card says why it could not be compared.
    return (
      <Card className="border-dashed" data-testid="mirror-panel-none">
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><AlertTriangle aria-hidden="true" className="size-5 text-amber-700" />OneDrive mirror</CardTitle>
          <CardDescription role="alert">{errorText(mirror.error, 'The mirror could not be checked.')}</CardDescription>
        </CardHeader>
      </Card>
    )
  }
  if (!status || (!status.has_mirror && !status.has_conflict)) {
    if (mirror.isPending) return null
    return (
      <Card className="border-dashed" data-testid="mirror-panel-none">
        <CardHeader>
          <CardTitle className="flex items-center gap-2 text-lg"><CheckCircle2 aria-hidden="true" className="size-5 text-green-700" />OneDrive mirror</CardTitle>
          <CardDescription>{status?.recommendation || 'No folder mirror for this matter yet.'}</CardDescription>
        </CardHeader>
      </Card>
    )
  }
  return (
    <Card data-testid="mirror-panel">
      <CardHeader className="flex-row items-start justify-between gap-2">
        <div className="space-y-1.5">
          <CardTitle className="flex items-center gap-2 text-lg">
            {status.has_conflict ? <AlertTriangle aria-hidden="true" className="size-5 text-amber-700" /> : <Cloud aria-hidden="true" className="size-5" />}
            OneDrive mirror drift
          </CardTitle>
          <CardDescription>This matter as saved here against its copy in the sync folder.</CardDescription>
        </div>
        <RefreshButton label="Check the mirror again" busy={mirror.isFetching} onClick={recheck} />
      </CardHeader>
      <CardContent className="space-y-2">
        {status.has_conflict ? (
          <>
            <div className="flex flex-wrap gap-2">
              <Badge variant="outline">Local v{status.local_sync_version ?? '?'}</Badge>
              <Badge variant="outline">Mirror v{status.mirror_sync_version ?? '?'}</Badge>
            </div>
            <p className="text-sm">{status.recommendation}</p>
            <div className="flex flex-wrap gap-2">
              <Button size="sm" disabled={busy || refused !== null} aria-describedby={refused ? `mirror-refused-${matterId}` : undefined}
                onClick={() => void useMirror()}>Use mirror copy</Button>
              <Button size="sm" variant="outline" disabled={busy} onClick={() => void keepLocal()}>Keep local copy</Button>
              <Button size="sm" variant="ghost" disabled={busy} onClick={recheck}>Recheck</Button>
            </div>
            {refusedNote}
          </>
        ) : status.recommendation && status.recommendation !== ALIGNED ? (
          // One side is newer without a conflict (the next run settles it):
          // the card says which rather than calling the two aligned.
          <>
            <p className="text-sm" data-testid="mirror-drift-advice">{status.recommendation}</p>
            {refusedNote}
          </>
        ) : <Badge variant="secondary">Aligned with mirror</Badge>}
      </CardContent>
    </Card>
  )
}
