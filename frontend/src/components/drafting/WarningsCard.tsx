// The draft's warnings: recomputed on request, each with its severity and a
// switch the solicitor sets once the point has been dealt with (kept until
// the next read of the draft, which computes the warnings afresh).
import { useState } from 'react'
import { AlertCircle, AlertTriangle, Info } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '../ui/button'
import { Badge } from '../ui/badge'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Switch } from '../ui/switch'
import { errorText } from '../../lib/errorText'
import { type WillWarning } from './records'
import { severityLabels } from './model'
import { useDraftTool, useWd } from './DraftContext'

const severityStyle: Record<string, string> = {
  critical: 'border-red-300 bg-red-50 text-red-900',
  error: 'border-orange-300 bg-orange-50 text-orange-900',
  warning: 'border-amber-300 bg-amber-50 text-amber-900',
}

function SeverityIcon({ severity }: { severity: string }) {
  if (severity === 'critical' || severity === 'error') return <AlertCircle aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
  if (severity === 'warning') return <AlertTriangle aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
  return <Info aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
}

export default function WarningsCard() {
  const { detail, updateDetail } = useWd()
  const tool = useDraftTool()
  const [busy, setBusy] = useState(false)
  if (!detail) return null
  const open = detail.warnings.filter((w) => !w.mitigated).length

  async function recompute() {
    if (!detail) return
    setBusy(true)
    try {
      const warnings = await tool.api.recomputeWarnings(detail)
      updateDetail((d) => ({ ...d, warnings }))
      toast.success('Warnings updated')
    } catch (err) {
      toast.error(errorText(err, 'Could not recompute warnings'))
    } finally {
      setBusy(false)
    }
  }

  const mark = (w: WillWarning, mitigated: boolean) =>
    updateDetail((d) => ({ ...d, warnings: d.warnings.map((x) => (x.key === w.key ? { ...x, mitigated } : x)) }))

  return (
    <Card data-testid="wd-warnings">
      <CardHeader className="flex flex-row items-center justify-between gap-2 space-y-0">
        {/* The count is of what is still open: once every warning is dealt with, none shows. */}
        <CardTitle className="text-base">Draft warnings{open > 0 && <> <span className="ml-1 text-red-700">{open}</span></>}</CardTitle>
        <Button size="sm" variant="outline" disabled={busy} onClick={() => void recompute()}>{busy ? 'Recomputing…' : 'Recompute'}</Button>
      </CardHeader>
      <CardContent className="space-y-2">
        {detail.warnings.length === 0 ? (
          <p className="text-sm text-muted-foreground">No warnings identified. Complete the wizard and planning sections, then recompute.</p>
        ) : detail.warnings.map((w) => (
          <div key={w.key} data-testid="wd-warning" className={`flex gap-3 rounded-md border p-3 text-sm ${severityStyle[w.severity] ?? 'border-blue-300 bg-blue-50 text-blue-900'}`}>
            <SeverityIcon severity={w.severity} />
            <div className="flex-1 space-y-1">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-medium">{w.label}</span>
                <Badge variant="outline">{severityLabels[w.severity] ?? w.severity}</Badge>
                {w.mitigated && <Badge variant="secondary">Mitigated</Badge>}
              </div>
              <p>{w.description}</p>
            </div>
            <label className="flex items-center gap-2 self-start text-xs">
              <Switch checked={w.mitigated} onCheckedChange={(v) => mark(w, v)} label={`Mitigated: ${w.label}`} />
              Mitigated
            </label>
          </div>
        ))}
      </CardContent>
    </Card>
  )
}
