// The investigation at a glance: tiles, the defects by risk, what needs
// action, the matter's own details, and the facts the other tools of the
// matter can give it.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Select, Textarea } from '../../components/ui/input'
import { Switch } from '../../components/ui/switch'
import { useMatterRecord } from '../../lib/matterQueries'
import { tdrApi, type ContextEntry, type InvestigationStatus, type RiskLevel } from './api'
import { Disclaimer, failToast, tabHref } from './parts'
import { evaluate, matterStatuses, plural, riskColour, riskLevels, TOOL_ID } from './rules'
import type { TabProps } from './tabs'

export function useTdrSettings() {
  return useQuery({ queryKey: ['tdr-settings'], queryFn: tdrApi.getSettings })
}

/** Runs detection and shows what it found; the record is read again. */
export async function runDetection(matterId: string, reload: () => Promise<void>, message: (n: number) => string) {
  try {
    const r = await tdrApi.runDetection(matterId)
    await reload()
    toast.success(message(r.new_defects.length))
  } catch (err) {
    failToast(err, 'Detection failed')
  }
}

function Donut({ counts, total }: { counts: Record<RiskLevel, number>; total: number }) {
  if (!total) return <p className="text-sm text-muted-foreground">No defects recorded</p>
  let at = 0
  const stops = riskLevels.map(([r]) => {
    const from = at
    at += (counts[r] / total) * 360
    return `${riskColour[r]} ${from}deg ${at}deg`
  })
  return (
    <div className="flex items-center gap-4">
      <div className="relative size-28 rounded-full" style={{ background: `conic-gradient(${stops.join(', ')})` }} aria-hidden="true">
        <div className="absolute inset-4 flex flex-col items-center justify-center rounded-full bg-background text-center">
          <span className="text-lg font-semibold">{total}</span><span className="text-xs">defects</span>
        </div>
      </div>
      <ul className="text-sm">{riskLevels.map(([r, label]) => <li key={r}><span style={{ color: riskColour[r] }}>●</span> {label}: {counts[r]}</li>)}</ul>
    </div>
  )
}

export function OverviewTab({ matterId, detail, edit, reload }: TabProps) {
  const matter = useMatterRecord(matterId).data
  const queryClient = useQueryClient()
  const settings = useTdrSettings()
  const context = useQuery({ queryKey: ['tdr-context', matterId], queryFn: () => tdrApi.getMatterContext(matterId), retry: false })
  const [detecting, setDetecting] = useState(false)
  const [importing, setImporting] = useState<string | null>(null)
  const e = evaluate(detail)
  const address = matter?.case_profile?.property_address
  const folios = matter?.case_profile?.folios ?? []

  async function detect() {
    setDetecting(true)
    await runDetection(matterId, reload, (n) => `Detected ${plural(n, 'defect')}`)
    setDetecting(false)
  }

  async function importFrom(entry: ContextEntry) {
    setImporting(entry.source_tool)
    try {
      const d = await tdrApi.applyContext(matterId, entry)
      queryClient.setQueryData([TOOL_ID, matterId], d)
      await queryClient.invalidateQueries({ queryKey: ['tdr-context', matterId] })
      toast.success(`Imported from ${entry.source_tool}`)
    } catch (err) {
      failToast(err, 'Import failed')
    } finally {
      setImporting(null)
    }
  }

  async function setAutoDetect(on: boolean) {
    if (!settings.data) return
    try {
      queryClient.setQueryData(['tdr-settings'], await tdrApi.saveSettings({ ...settings.data, auto_detect_enabled: on }))
    } catch (err) {
      failToast(err, 'Save failed')
    }
  }

  const entries = (context.data ?? []).filter((c) => c.source_tool !== 'core')
  const tiles: [string, string][] = [
    ['Open defects', String(e.open)],
    ['Critical / High', String(e.critical + e.high)],
    ['Investigation progress', `${e.investigationPct}%`],
    ['Readiness', `${e.readinessPct}%`],
  ]
  return (
    <div className="space-y-4" data-testid="tdr-overview">
      <Disclaimer text={settings.data?.disclaimer_text} />
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Title Defects &amp; Investigation</h2>
          <p className="text-sm text-muted-foreground">{address || 'No property address'}{folios.length ? ` · ${folios.join(', ')}` : ''}</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button disabled={detecting} onClick={() => void detect()}>{detecting ? 'Detecting…' : 'Auto-detect defects'}</Button>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'investigation')}>Investigation</Link>
          <Link className={outlineLinkClass} to={tabHref(matterId, 'export')}>Export</Link>
        </div>
      </div>
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([label, value]) => (
          <Card key={label} data-testid="tdr-tile"><CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className="text-2xl font-semibold">{value}</p></CardContent></Card>
        ))}
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Defects by risk level</CardTitle></CardHeader>
          <CardContent><Donut counts={{ critical: e.critical, high: e.high, medium: e.medium, low: e.low }} total={detail.defects.length} /></CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Risk summary</CardTitle></CardHeader>
          <CardContent className="space-y-2 text-sm">
            <p>Critical {e.critical} · High {e.high} · Medium {e.medium} · Low {e.low}</p>
            {e.warnings.map((w) => <p key={w} role="alert" className="text-red-700">{w}</p>)}
            {e.actions.some((a) => a.severity === 'critical') && (
              <div>
                <p className="font-medium">Action required ({e.actions.filter((a) => a.severity === 'critical').length})</p>
                <ul className="list-disc pl-5">{e.actions.filter((a) => a.severity === 'critical').map((a) => <li key={a.defect_id}>{a.title}: {a.message}</li>)}</ul>
              </div>
            )}
          </CardContent>
        </Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="tdr-status" label="Status">
            <Select id="tdr-status" value={detail.meta.investigation_status} onChange={(ev) => { const s = ev.target.value as InvestigationStatus; edit((d) => ({ ...d, meta: { ...d.meta, investigation_status: s } })) }}>
              {matterStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          <div className="flex items-center gap-2 text-sm">
            <Switch checked={settings.data?.auto_detect_enabled ?? true} disabled={!settings.data} onCheckedChange={(v) => void setAutoDetect(v)} label="Auto-detect on import" />
            <span>Auto-detect on import</span>
          </div>
          <p className="text-sm sm:col-span-2"><span className="text-muted-foreground">Property address</span> {address || '—'}</p>
          <Field id="tdr-notes" label="Notes" className="sm:col-span-2">
            <Textarea id="tdr-notes" rows={3} value={detail.meta.notes ?? ''} onChange={(ev) => { const notes = ev.target.value; edit((d) => ({ ...d, meta: { ...d.meta, notes: notes || null } })) }} />
          </Field>
        </CardContent>
      </Card>
      {entries.length === 0 ? (
        <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No linked case data available. Import property, party and search findings from Contract for Sale, Searches &amp; Due Diligence or Requisitions on Title when used on the same case.</p>
      ) : entries.map((c) => (
        <Card key={c.source_tool} data-testid="tdr-context-entry">
          <CardHeader><CardTitle className="text-base">Import from {c.source_tool}</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            {c.property_address && <p>Property: {c.property_address}</p>}
            {c.reference && <p>Reference: {c.reference}</p>}
            {c.sellers.length > 0 && <p>Vendor(s): {c.sellers.join(', ')}</p>}
            {c.buyers.length > 0 && <p>Purchaser(s): {c.buyers.join(', ')}</p>}
            <div className="flex flex-wrap gap-1">{c.folios.map((f) => <Badge key={f} variant="outline">{f}</Badge>)}</div>
            {c.findings.length > 0 && <p>{c.findings.length} potential defect{c.findings.length === 1 ? '' : 's'} detected</p>}
            <Button disabled={importing !== null} onClick={() => void importFrom(c)}>{importing === c.source_tool ? 'Importing…' : `Import from ${c.source_tool}`}</Button>
          </CardContent>
        </Card>
      ))}
    </div>
  )
}
