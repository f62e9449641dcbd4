// The farm transaction at a glance: tiles, the defects by risk, the matter's
// own details, the holding's parcels and entitlements, and the facts the
// other tools of the matter can give it.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { Tractor } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select, Textarea } from '../../components/ui/input'
import { failToast } from '../../lib/failToast'
import { aftApi, type ContextEntry, type RiskLevel } from './api'
import { EntitlementsPanel } from './EntitlementsPanel'
import { Disclaimer, RiskBadge, runDetection, tabHref } from './parts'
import { counts, matterStatuses, plural, riskColour, riskLevels, shownMatterStatus, storedMatterStatus, type MatterShown } from './rules'
import type { TabProps } from './tabs'

function RiskRing({ byRisk, total }: { byRisk: Record<RiskLevel, number>; total: number }) {
  if (!total) return <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No defects recorded</p>
  let at = 0
  const stops = riskLevels.map(([r]) => {
    const from = at
    at += (byRisk[r] / total) * 360
    return `${riskColour[r]} ${from}deg ${at}deg`
  })
  return (
    <div className="flex items-center gap-4">
      <div className="relative size-28 rounded-full" style={{ background: `conic-gradient(${stops.join(', ')})` }} aria-hidden="true">
        <div className="absolute inset-4 flex flex-col items-center justify-center rounded-full bg-background text-center">
          <span className="text-lg font-semibold">{total}</span><span className="text-xs">defects</span>
        </div>
      </div>
      <ul className="text-sm">{riskLevels.map(([r, label]) => <li key={r}><span aria-hidden="true" style={{ color: riskColour[r] }}>●</span> {label}: {byRisk[r]}</li>)}</ul>
    </div>
  )
}

export function OverviewTab({ matterId, detail, edit, reload }: TabProps) {
  const queryClient = useQueryClient()
  const context = useQuery({ queryKey: ['aft-context', matterId], queryFn: () => aftApi.getMatterContext(matterId), retry: false })
  const [detecting, setDetecting] = useState(false)
  const [importing, setImporting] = useState<string | null>(null)
  const c = counts(detail)

  async function detect() {
    setDetecting(true)
    await runDetection(matterId, reload, (r) => `Detected ${plural(r.new_defects.length, 'defect')}`)
    setDetecting(false)
  }

  async function importFrom(entry: ContextEntry) {
    setImporting(entry.source_tool)
    try {
      await aftApi.applyContext(matterId, entry)
      await reload()
      await queryClient.invalidateQueries({ queryKey: ['aft-context', matterId] })
      toast.success(`Imported from ${entry.source_tool}`)
    } catch (err) {
      failToast('Import failed', err)
    } finally {
      setImporting(null)
    }
  }

  const entries = (context.data ?? []).filter((x) => x.source_tool !== 'core')
  const tiles: [string, string, string][] = [
    ['Open defects', String(c.open), ''],
    ['Critical / High', String(c.byRisk.critical + c.byRisk.high), 'text-red-700'],
    ['Investigation progress', `${c.investigationPct}%`, ''],
    ['Readiness', `${c.readinessPct}%`, ''],
  ]
  return (
    <div className="space-y-4" data-testid="aft-overview">
      <Disclaimer />
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <h2 className="flex items-center gap-2 text-xl font-semibold"><Tractor aria-hidden="true" className="size-5" />Farm Transaction Overview</h2>
        <div className="flex flex-wrap gap-2">
          <Button disabled={detecting} onClick={() => void detect()}>{detecting ? 'Detecting…' : 'Auto-detect farm risks'}</Button>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'investigation')}>Investigation</Link>
        </div>
      </div>
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([label, value, tone]) => (
          <Card key={label} data-testid="aft-tile"><CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className={`text-2xl font-semibold ${tone}`}>{value}</p></CardContent></Card>
        ))}
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Defects by risk level</CardTitle></CardHeader>
          <CardContent><RiskRing byRisk={c.byRisk} total={detail.defects.length} /></CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Risk summary</CardTitle></CardHeader>
          <CardContent className="flex flex-wrap gap-3 text-sm">
            {riskLevels.map(([r]) => <span key={r} className="flex items-center gap-1"><RiskBadge risk={r} /> {c.byRisk[r]}</span>)}
          </CardContent>
        </Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="aft-status" label="Status">
            <Select id="aft-status" value={shownMatterStatus(detail.meta.investigation_status)}
              onChange={(ev) => { const s = storedMatterStatus(ev.target.value as MatterShown); edit((d) => ({ ...d, meta: { ...d.meta, investigation_status: s } })) }}>
              {matterStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          <Field id="aft-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="aft-notes" rows={3} value={detail.meta.notes ?? ''} onChange={(ev) => { const notes = ev.target.value; edit((d) => ({ ...d, meta: { ...d.meta, notes: notes || null } })) }} />
          </Field>
        </CardContent>
      </Card>
      <EntitlementsPanel matterId={matterId} edit={edit} />
      {entries.length === 0 ? (
        <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No linked case data available. Import property, party and search findings from Contract for Sale, Searches &amp; Due Diligence or Requisitions on Title when used on the same case.</p>
      ) : entries.map((x) => (
        <Card key={x.source_tool} data-testid="aft-context-entry">
          <CardHeader><CardTitle className="text-base">Import from {x.source_tool}</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            {x.property_address && <p>Property: {x.property_address}</p>}
            {x.reference && <p>Reference: {x.reference}</p>}
            {x.sellers.length > 0 && <p>Vendor(s): {x.sellers.join(', ')}</p>}
            {x.buyers.length > 0 && <p>Purchaser(s): {x.buyers.join(', ')}</p>}
            <div className="flex flex-wrap gap-1">{x.folios.map((f) => <Badge key={f} variant="outline">{f}</Badge>)}</div>
            {x.findings.length > 0 && <p>{plural(x.findings.length, 'potential defect')} detected</p>}
            <Button disabled={importing !== null} onClick={() => void importFrom(x)}>{importing === x.source_tool ? 'Importing…' : `Import from ${x.source_tool}`}</Button>
          </CardContent>
        </Card>
      ))}
    </div>
  )
}
