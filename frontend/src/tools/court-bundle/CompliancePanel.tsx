// The compliance check shared by the preview, compliance and export tabs: the
// verdict and counts, the button that runs the check, and its issues. A
// fresh report is handed to the workspace, which autosaves it.
import { useState } from 'react'
import { CheckCircle2, RefreshCw } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import { courtBundleApi, type BundleWorkspaceDetail, type ComplianceReport } from './api'
import { actionFailed } from './BundleContext'
import { countIssuesBySeverity, issuePlace, severityBadge, severityLabels } from './model'
import { dateTimeIE } from '../../lib/dates'
import { plural } from '../../lib/plural'

export default function CompliancePanel({ matterId, detail, report, onReport }: {
  matterId: string
  detail: BundleWorkspaceDetail
  report: ComplianceReport | null
  onReport: (r: ComplianceReport) => void
}) {
  // The panel's own answer once it has one; until then the report it is
  // given, as it is now (a preview read again brings its own).
  const [own, setOwn] = useState<ComplianceReport | null>(null)
  const [busy, setBusy] = useState(false)
  const shown = own ?? report ?? detail.compliance ?? null
  const counts = countIssuesBySeverity(shown)
  const larger = detail.meta.simple_view

  async function run() {
    setBusy(true)
    try {
      const r = await courtBundleApi.evaluateCompliance(matterId)
      setOwn(r)
      onReport(r)
      toast.success(r.can_export ? 'Compliance check passed — ready to export' : 'Compliance issues found')
    } catch (err) {
      actionFailed('Compliance check failed', err)
    } finally {
      setBusy(false)
    }
  }

  return (
    <div className="space-y-3" data-testid="cb-compliance-panel">
      <div className="flex flex-wrap items-center gap-2" data-testid="cb-compliance-status">
        {shown?.can_export
          ? <Badge className="bg-green-700 text-white"><CheckCircle2 className="h-3 w-3" aria-hidden />Ready to export</Badge>
          : <Badge className="bg-red-700 text-white">Export blocked</Badge>}
        {counts.error > 0 && <Badge className="bg-red-700 text-white">{plural(counts.error, 'error')}</Badge>}
        {counts.warning > 0 && <Badge variant="secondary">{plural(counts.warning, 'warning')}</Badge>}
        {counts.info > 0 && <Badge variant="outline">{counts.info} info</Badge>}
      </div>
      <Button variant="outline" disabled={busy} onClick={() => void run()}>
        <RefreshCw className={cn('h-4 w-4', busy && 'animate-spin')} aria-hidden />Run compliance check
      </Button>
      {shown?.checked_at && <p className={cn('text-muted-foreground', larger ? 'text-base' : 'text-sm')}>Last checked: {dateTimeIE(shown.checked_at)}</p>}
      <Card>
        <CardHeader><CardTitle className="text-base">Issues</CardTitle></CardHeader>
        <CardContent className="space-y-2">
          {!shown?.issues.length ? (
            <p className="text-sm text-muted-foreground">No issues recorded. Run a compliance check to validate the bundle.</p>
          ) : shown.issues.map((i, n) => (
            <div key={n} data-testid="cb-issue" data-severity={i.severity} className="flex items-start justify-between gap-2 rounded-md border p-2">
              <div>
                <p className={larger ? 'text-base' : 'text-sm'}>{i.message}</p>
                {(i.section_key || i.item_id) && (
                  <p className="text-xs text-muted-foreground">
                    {issuePlace(detail, i.section_key, i.item_id)}
                  </p>
                )}
              </div>
              <Badge variant={severityBadge[i.severity]}>{severityLabels[i.severity]}</Badge>
            </div>
          ))}
        </CardContent>
      </Card>
    </div>
  )
}
