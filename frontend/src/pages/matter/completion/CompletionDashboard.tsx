// The matter hub's completion tab: where a conveyancing file stands before
// completion. Stages are worked out from the tools and may be overridden;
// funds checks carry the ledger's suggestion until the user answers; the
// lender's certificate-of-title checklist; matters chained to this one; and
// the closing packs. The dashboard is read once when the tab opens and then
// replaced by each change's answer (the back end answers the whole of it).
import { useState } from 'react'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { AlertTriangle, CheckCircle2, Circle, Link2, Package } from 'lucide-react'
import {
  lenderPackBuild, cotExport, completionGetDashboard, completionSetStage, completionSetCotItem, completionSetFundsCheck,
  type CompletionDashboard as Dashboard,
} from '../../../api/completion'
import { StatusReadFailed, awaitingRead } from '../../../components/StatusReadFailed'
import { Badge, Skeleton } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { outlineLinkClass } from '../../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../../components/ui/card'
import { Label, Select } from '../../../components/ui/input'
import { handOverExport, writtenText } from '../../../lib/browserDownload'
import { cn } from '../../../lib/cn'
import { failToast } from '../../../lib/failToast'
import { readEachOpening, readSinceOpening } from '../../../lib/readOnOpening'
import { ClientPackButton } from '../ClientServicesPanel'
import { completionQuickTools, lenderPanels, linkTypeText, orderedStages, stageStatuses, statusLabel, suggestedByLedger, targetLine } from './rules'
import { blankAsNull } from '../../../lib/blankAsNull'

export const completionKey = (matterId: string) => ['matter', matterId, 'completion'] as const

const pillTone: Record<string, string> = {
  pending: 'bg-muted text-muted-foreground',
  amber: 'bg-amber-100 text-amber-900',
  green: 'bg-green-100 text-green-900',
  red: 'bg-red-100 text-red-900',
}

export interface CompletionDashboardProps {
  matterId: string
  profileId: string | null
}

export function CompletionDashboard({ matterId, profileId }: CompletionDashboardProps) {
  const queryClient = useQueryClient()
  const query = useQuery({
    queryKey: completionKey(matterId),
    queryFn: () => completionGetDashboard(matterId),
    retry: false,
    refetchOnWindowFocus: false,
    staleTime: Infinity,
    // The tools move the stages while the tab is closed: a copy from an
    // earlier visit would show an old verdict as today's.
    ...readEachOpening,
  })
  const [panel, setPanel] = useState<string>(lenderPanels[0].id)
  const [packBusy, setPackBusy] = useState<'cot' | 'lender' | null>(null)
  const [changing, setChanging] = useState<string | null>(null)

  async function change(key: string, run: () => Promise<Dashboard>, fallback: string) {
    setChanging(key)
    try {
      queryClient.setQueryData(completionKey(matterId), await run())
    } catch (err) {
      failToast(fallback, err)
    } finally {
      setChanging(null)
    }
  }

  async function cotPdf() {
    setPackBusy('cot')
    try {
      const path = await cotExport(matterId)
      toast.success(writtenText('CoT checklist saved to ', path))
      await handOverExport(path)
    } catch (err) {
      failToast('CoT export failed', err)
    } finally {
      setPackBusy(null)
    }
  }

  async function lenderZip() {
    setPackBusy('lender')
    try {
      const path = await lenderPackBuild(matterId, panel)
      toast.success(writtenText('Lender pack saved to ', path))
      await handOverExport(path)
    } catch (err) {
      failToast('Lender pack failed', err)
    } finally {
      setPackBusy(null)
    }
  }

  if (awaitingRead(query) || (query.isFetching && !query.isFetchedAfterMount)) return <Skeleton className="h-96 w-full" data-testid="completion-loading" />
  const d = readSinceOpening(query)
  // Only a read that failed leaves no dashboard: it is said with its reason.
  if (!d) return <StatusReadFailed what="The completion dashboard" query={query} testId="completion-unavailable" className="text-destructive" />
  const target = targetLine(d.completion_date, d.days_to_completion)

  return (
    <div className="space-y-6" data-testid="completion-dashboard">
      <Card className="border-primary/30 bg-primary/5" data-testid="closing-packs">
        <CardHeader className="flex-row flex-wrap items-start justify-between gap-3">
          <div className="space-y-1.5">
            <CardTitle className="flex items-center gap-2 text-lg"><Package aria-hidden="true" className="size-5" />Closing packs</CardTitle>
            <CardDescription>Build a client pack ZIP (cover, outstanding items, key docs) or a lender panel pack. Review stages and funds below before you send anything.</CardDescription>
          </div>
          <div className="flex flex-col items-end gap-1 text-sm">
            {d.ready_for_completion
              ? <Badge className="bg-green-700 text-white"><CheckCircle2 aria-hidden="true" className="size-3" />Ready for completion</Badge>
              : <Badge variant="outline"><AlertTriangle aria-hidden="true" className="size-3" />Not ready: check funds and stages</Badge>}
            {target && <p data-testid="completion-target">{target}</p>}
            {d.lender_panel && <Badge variant="secondary">Lender: {d.lender_panel}</Badge>}
          </div>
        </CardHeader>
        <CardContent className="flex flex-wrap items-end gap-3">
          <ClientPackButton matterId={matterId} profileId={profileId} />
          <div>
            <Label htmlFor="cd-lender-panel" className="text-xs">Lender panel</Label>
            <Select id="cd-lender-panel" className="w-44" value={panel} onChange={(e) => setPanel(e.target.value)}>
              {lenderPanels.map((p) => <option key={p.id} value={p.id}>{p.label}</option>)}
            </Select>
          </div>
          <Button variant="outline" disabled={packBusy !== null} onClick={() => void lenderZip()}>{packBusy === 'lender' ? 'Building…' : 'Build lender ZIP'}</Button>
          <Button variant="outline" disabled={packBusy !== null} onClick={() => void cotPdf()}>CoT PDF</Button>
        </CardContent>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle className="text-lg">Completion stages</CardTitle>
          <CardDescription>Auto-detected from tools. Override status where needed.</CardDescription>
        </CardHeader>
        <CardContent>
          <ul className="space-y-2">
            {orderedStages(d.stages).map((s) => (
              <li key={s.stage_key} className="flex items-center gap-2 rounded-md border p-2" data-testid="completion-stage">
                {s.status === 'green' ? <CheckCircle2 aria-hidden="true" className="size-4 text-green-700" />
                  : s.status === 'red' ? <AlertTriangle aria-hidden="true" className="size-4 text-red-700" />
                  : <Circle aria-hidden="true" className="size-4 text-muted-foreground" />}
                <span className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
                <span className="font-medium">{s.label}</span>
                <span className={cn('rounded-full px-2 py-0.5 text-xs font-semibold', pillTone[s.status] ?? pillTone.pending)}>{statusLabel(s.status)}</span>
                {s.auto_status && s.auto_status !== s.status && <span className="text-xs text-muted-foreground">(auto: {statusLabel(s.auto_status)})</span>}
                </span>
                <Label htmlFor={`cd-stage-${s.stage_key}`} className="sr-only">{`Status of ${s.label}`}</Label>
                <Select id={`cd-stage-${s.stage_key}`} className="h-8 w-28 shrink-0 text-xs" value={s.status} disabled={changing !== null}
                  onChange={(e) => void change(s.stage_key, () => completionSetStage(matterId, s.stage_key, e.target.value), 'Failed to update stage')}>
                  {stageStatuses.map((st) => <option key={st} value={st}>{statusLabel(st)}</option>)}
                </Select>
              </li>
            ))}
          </ul>
        </CardContent>
      </Card>

      <div className="grid gap-6 lg:grid-cols-2">
        <Card>
          <CardHeader>
            <CardTitle className="text-lg">Funds control</CardTitle>
            <CardDescription>{d.funds_all_met ? 'All checks met' : 'Outstanding funds items'}</CardDescription>
          </CardHeader>
          <CardContent className="space-y-3">
            {d.funds_checks.map((f) => (
              <div key={f.check_key} data-testid="funds-check">
                <label className="flex items-center gap-2 text-sm">
                  <input type="checkbox" className="size-4" checked={f.met} disabled={changing !== null}
                    onChange={(e) => void change(f.check_key, () => completionSetFundsCheck(matterId, f.check_key, e.target.checked), 'Failed to update funds check')} />
                  {f.label}
                </label>
                {suggestedByLedger(f) && <p className="ml-6 text-xs text-muted-foreground">Suggested by ledger</p>}
              </div>
            ))}
          </CardContent>
        </Card>
        <Card>
          <CardHeader>
            <CardTitle className="text-lg">Certificate of title</CardTitle>
            <CardDescription>Lender CoT checklist (export from Closing packs above)</CardDescription>
          </CardHeader>
          <CardContent className="space-y-3">
            {d.cot_items.map((i) => (
              <label key={i.item_key} className="flex items-center gap-2 text-sm" data-testid="cot-item">
                <input type="checkbox" className="size-4" checked={i.completed} disabled={changing !== null}
                  onChange={(e) => void change(i.item_key, () => completionSetCotItem(matterId, i.item_key, e.target.checked), 'Failed to update CoT item')} />
                {i.label}
              </label>
            ))}
          </CardContent>
        </Card>
      </div>

      {d.chain_matters.length > 0 && (
        <Card>
          <CardHeader><CardTitle className="flex items-center gap-2 text-lg"><Link2 aria-hidden="true" className="size-5" />Chain matters</CardTitle></CardHeader>
          <CardContent>
            <ul className="space-y-2">
              {d.chain_matters.map((m) => (
                <li key={m.matter_id}>
                  <Link to={`/matters/${m.matter_id}?tab=completion`} className="flex flex-wrap items-center gap-2 rounded-md border p-2 text-sm hover:bg-accent">
                    <span>{blankAsNull(m.reference) ?? m.title} · {linkTypeText(m.link_type)}</span>
                    <Badge variant="outline">{m.stages_green}/{m.stages_total} green</Badge>
                  </Link>
                </li>
              ))}
            </ul>
          </CardContent>
        </Card>
      )}

      <Card>
        <CardHeader><CardTitle className="text-lg">Quick tool links</CardTitle></CardHeader>
        <CardContent className="flex flex-wrap gap-2">
          {completionQuickTools.map((t) => (
            <Link key={t.toolId} to={`/matters/${matterId}/overview?tool=${t.toolId}`}
              className={outlineLinkClass}>
              {t.label}
            </Link>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}
