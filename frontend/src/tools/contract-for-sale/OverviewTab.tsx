// The contract at a glance: how complete it is, where the searches stand, the
// matter's reference and status, the key facts, the checks and the last exports.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { errorText } from '../../lib/errorText'
import { shownOrDash } from '../../lib/blankAsNull'
import { queryKeys } from '../../lib/queryKeys'
import * as cfs from './api'
import type { CfsMatterResponse } from './api'
import { useExports, useValidation } from './queries'
import { conditionCount, dateText, moneyText, searchCounts, sortedIssues, tabHref, workflowStatusLabel, workflowStatuses, type EditContract } from './rules'
import { dateIE } from '../../lib/dates'
import { useReadFailureToast } from '../../lib/useReadFailure'
import { StatusReadFailed } from '../../components/StatusReadFailed'

export default function OverviewTab({ matterId, contract, edit, onSampleLoaded, saveWaitingEdit }: {
  matterId: string
  contract: CfsMatterResponse
  edit: EditContract
  onSampleLoaded: (c: CfsMatterResponse) => void
  /** Stores an edit still waiting for its autosave (the sample's answer replaces the working copy). */
  saveWaitingEdit: () => Promise<void>
}) {
  const { summary, data } = contract
  const queryClient = useQueryClient()
  const [loadingSample, setLoadingSample] = useState(false)
  const validation = useValidation(data)
  const issues = validation.data
  const exports = useExports(matterId)
  // Exports that could not be read must not pass for none.
  useReadFailureToast(exports, 'Failed to load exports', 'reason')
  const counts = searchCounts(data.searches)
  const pct = Math.min(100, Math.max(0, summary.completionPct))

  async function loadSample() {
    setLoadingSample(true)
    try {
      // The sample's answer replaces what is on screen: a typed edit is stored first.
      await saveWaitingEdit()
      onSampleLoaded(await cfs.loadSampleData(matterId))
      // The sample renames the case file after its address: the matter is read
      // again, or the page's heading keeps the old title.
      void queryClient.invalidateQueries({ queryKey: queryKeys.matterRecord(matterId) })
      toast.success('Sample contract data loaded')
    } catch (err) {
      toast.error(errorText(err, 'Failed to load sample data'))
    } finally {
      setLoadingSample(false)
    }
  }

  return (
    <div className="space-y-4" data-testid="contract-overview">
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">{summary.title}</h2>
          {/* A reference typed as spaces is none: it is sent as no reference. */}
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(summary.referenceNumber)} · Status: {workflowStatusLabel(summary.status)}</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={loadingSample} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample'}</Button>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'form')}>Edit details</Link>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'export')}>Generate &amp; Export</Link>
        </div>
      </div>

      <div className="grid gap-4 md:grid-cols-3">
        <Card>
          <CardHeader><CardTitle className="text-base">Form completion</CardTitle></CardHeader>
          <CardContent className="space-y-2">
            <p className="text-3xl font-semibold" data-testid="contract-completion">{summary.completionPct}%</p>
            <div className="h-2 w-full rounded-full bg-muted" role="progressbar" aria-label="Form completion" aria-valuemin={0} aria-valuemax={100} aria-valuenow={pct}>
              <div className="h-2 rounded-full bg-primary" style={{ width: `${pct}%` }} />
            </div>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Searches status</CardTitle></CardHeader>
          <CardContent className="grid grid-cols-3 gap-2 text-sm" data-testid="contract-search-counts">
            <p><span className="block text-2xl font-semibold">{counts.complete}</span>Complete</p>
            <p><span className="block text-2xl font-semibold">{counts.pending}</span>Outstanding</p>
            <p><span className="block text-2xl font-semibold">{counts.na}</span>N/A</p>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Special conditions</CardTitle></CardHeader>
          <CardContent className="text-sm">
            <p><span className="block text-2xl font-semibold">{conditionCount(data)}</span>conditions selected</p>
          </CardContent>
        </Card>
      </div>

      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Matter reference</CardTitle></CardHeader>
          <CardContent className="grid gap-3 sm:grid-cols-2">
            <Field id="cfs-reference" label="Reference number">
              <Input id="cfs-reference" value={summary.referenceNumber ?? ''} onChange={(e) => {
                // The box keeps what is typed; a blank one is sent as no
                // reference when the contract is saved.
                const v = e.target.value
                edit((d) => d, { referenceNumber: v })
              }} />
            </Field>
            <Field id="cfs-status" label="Status">
              <Select id="cfs-status" value={summary.status} onChange={(e) => { const status = e.target.value; edit((d) => d, { status }) }}>
                {workflowStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                {!workflowStatuses.some(([v]) => v === summary.status) && <option value={summary.status}>{summary.status}</option>}
              </Select>
            </Field>
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Key details</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm" data-testid="contract-key-details">
            <p><span className="text-muted-foreground">Property:</span> {summary.propertyAddress || '—'}</p>
            <p><span className="text-muted-foreground">Purchase price:</span> {moneyText(summary.purchasePrice)}</p>
            <p><span className="text-muted-foreground">Completion date:</span> {dateText(summary.completionDate)}</p>
            <p><span className="text-muted-foreground">Vendor(s):</span> {summary.sellerNames || '—'}</p>
            <p><span className="text-muted-foreground">Purchaser(s):</span> {summary.buyerNames || '—'}</p>
          </CardContent>
        </Card>
      </div>

      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Validation</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm" data-testid="contract-validation">
            {validation.isError ? (
              <StatusReadFailed what="The contract's checks" query={validation} testId="contract-validation-failed" />
            ) : issues && (issues.length === 0 ? (
              <p className="text-emerald-700 dark:text-emerald-400">Ready for export</p>
            ) : (
              sortedIssues(issues).map((i) => (
                <p key={i.field} className={i.severity === 'error' ? 'text-destructive' : 'text-amber-700 dark:text-amber-400'}>{i.message}</p>
              ))
            ))}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Recent exports</CardTitle></CardHeader>
          <CardContent className="text-sm" data-testid="contract-recent-exports">
            {!exports.data?.length ? (
              exports.isSuccess && <p className="text-muted-foreground">No exports yet.</p>
            ) : (
              <ul className="divide-y">
                {exports.data.map((e) => (
                  <li key={e.id} className="flex justify-between gap-2 py-1"><span>{e.exportType.replace(/_/g, ' ')}</span><span className="text-muted-foreground">{dateIE(e.createdAt)}</span></li>
                ))}
              </ul>
            )}
          </CardContent>
        </Card>
      </div>

      <div className="flex flex-wrap gap-2">
        <Link to={tabHref(matterId, 'form')}><Badge variant="outline">Client &amp; Property →</Badge></Link>
        <Link to={tabHref(matterId, 'conditions')}><Badge variant="outline">Special Conditions →</Badge></Link>
        <Link to={tabHref(matterId, 'searches')}><Badge variant="outline">Searches →</Badge></Link>
        <Link to={tabHref(matterId, 'preview')}><Badge variant="outline">Preview →</Badge></Link>
      </div>
    </div>
  )
}
