// The matter hub's lender panel: which panel bank's requisitions the matter
// carries, applying a bank's pack, and pulling the hub's lender into the tool.
import { useCallback, useEffect, useState } from 'react'
import { RefreshCw } from 'lucide-react'
import { Link } from 'react-router-dom'
import { matterApplyHubAutofill } from '../../api/matters'
import { useMatter } from '../../lib/matterQueries'
import { isCompletionMatterType } from '../../lib/matters'
import type { HubPanelProps } from '../../lib/toolDefinition'
import { ReadFailedLine } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Label, Select } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { rotApi, rotLenderStatus, type RotLenderBank, type RotLenderStatus } from './api'
import { TOOL_ID } from './model'

export default function LenderRequisitionsPanel({ matterId, matterType, attached: rotAttached }: HubPanelProps) {
  const shown = rotAttached && isCompletionMatterType(matterType)
  const hubLender = useMatter(matterId).data?.case_profile?.lender ?? null
  const [banks, setBanks] = useState<RotLenderBank[]>([])
  const [status, setStatus] = useState<RotLenderStatus | null>(null)
  const [busy, setBusy] = useState(false)
  // Until the bank list and the matter's status have been read, a choice
  // would be made against a list the panel has not seen.
  const [loading, setLoading] = useState(true)
  // A list or status that could not be read is said with its reason: "No
  // lender pack applied" would tell a matter's pack as missing.
  const [readFailure, setReadFailure] = useState<{ error: unknown } | null>(null)
  const load = useCallback(async () => {
    setLoading(true)
    try {
      const [b, s] = await Promise.all([rotApi.listLenderBanks(), rotLenderStatus(matterId)])
      setBanks(b)
      setStatus(s)
      setReadFailure(null)
    } catch (err) {
      setBanks([])
      setStatus(null)
      setReadFailure({ error: err })
    } finally {
      setLoading(false)
    }
  }, [matterId])
  useEffect(() => { if (shown) void load() }, [shown, load])
  if (!shown) return null

  // A refused change or sync leaves the panel on what is stored (the select
  // goes back to the applied bank), so the refusal is said with its reason:
  // a silent one would read as a choice that went through.
  const act = async (action: () => Promise<unknown>, failText: string) => {
    setBusy(true)
    try {
      await action()
      await load()
    } catch (err) {
      failToast(failText, err)
    } finally {
      setBusy(false)
    }
  }
  const count = status?.lender_item_count ?? 0
  const locked = busy || loading
  return (
    <section aria-labelledby="rot-lender-h" data-testid="rot-lender-panel" className="space-y-3 rounded-lg border p-4">
      <div className="flex items-start justify-between gap-2">
        <div>
          <h2 id="rot-lender-h" className="font-semibold">Lender ROT templates</h2>
          <p className="text-sm text-muted-foreground">Per-bank requisition pack from Case Hub lender{hubLender ? ` (${hubLender})` : ''}.</p>
        </div>
        <Button size="icon" variant="ghost" aria-label="Refresh lender templates" disabled={locked} onClick={() => void load()}><RefreshCw aria-hidden="true" className="size-4" /></Button>
      </div>
      {readFailure ? (
        <ReadFailedLine what="The lender banks and this matter's lender pack" error={readFailure.error} retrying={loading} onRetry={() => void load()} testId="rot-lender-unread" className="text-destructive" />
      ) : (
      <div className="flex flex-wrap gap-2">
        {status?.lender_name && <Badge variant="secondary">{status.lender_name}</Badge>}
        {count > 0
          ? <Badge variant="outline">{count} lender requisitions</Badge>
          : <Badge variant="outline" className="border-amber-600 bg-amber-50 text-amber-900">No lender pack applied</Badge>}
      </div>
      )}
      <div className="flex flex-col gap-2 sm:flex-row sm:items-end">
        <div className="flex-1 space-y-1">
          <Label htmlFor="rot-hub-lender">Lender bank</Label>
          <Select id="rot-hub-lender" disabled={locked || readFailure !== null} value={status?.lender_id ?? ''} onChange={(e) => { const id = e.target.value; if (id) void act(() => rotApi.applyLenderBank(matterId, id), 'Apply lender bank failed') }}>
            <option value="">Select lender bank…</option>
            {banks.map((b) => <option key={b.id} value={b.id}>{b.name} ({b.item_count} items)</option>)}
          </Select>
        </div>
        <Button variant="outline" disabled={locked} onClick={() => void act(() => matterApplyHubAutofill(matterId), 'Sync from hub failed')}>Sync from hub</Button>
        <Link className="text-sm text-primary hover:underline" to={`/matters/${matterId}/overview?tool=${TOOL_ID}`}>Open ROT →</Link>
      </div>
    </section>
  )
}
