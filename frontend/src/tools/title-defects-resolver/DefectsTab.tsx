// The defect register: a risk filter, detection, new defects, and the
// chosen defect's editor (saved with the record).
import { codeLabel } from '../../lib/codeLabel'
import { dateIE } from '../../lib/dates'
import { useState } from 'react'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import { tdrApi, type DefectStatus, type RiskLevel, type TitleDefect } from './api'
import { runDetection } from './OverviewTab'
import { failToast, RiskBadge } from './parts'
import { defectStatuses, defectStatusLabel, newDefect, riskLevels } from './rules'
import type { TabProps } from './tabs'

export function DefectsTab({ matterId, detail, edit, reload }: TabProps) {
  const [risk, setRisk] = useState<RiskLevel | ''>('')
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [detecting, setDetecting] = useState(false)
  const shown = detail.defects.filter((d) => !risk || d.risk_level === risk)
  const selected = detail.defects.find((d) => d.id === selectedId) ?? null
  const setDefect = (patch: Partial<TitleDefect>) =>
    edit((d) => ({ ...d, defects: d.defects.map((x) => (x.id === selectedId ? { ...x, ...patch, updated_at: new Date().toISOString() } : x)) }))

  function add() {
    const d = newDefect(matterId)
    edit((x) => ({ ...x, defects: [...x.defects, d] }))
    setSelectedId(d.id)
  }

  async function remove(d: TitleDefect) {
    try {
      await tdrApi.deleteDefect(d.id)
      setSelectedId(null)
      await reload()
      toast.success('Defect deleted')
    } catch (err) {
      failToast(err, 'Delete failed')
    }
  }

  return (
    <div className="space-y-4" data-testid="tdr-defects">
      <div className="flex flex-col gap-2 md:flex-row md:items-end md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Title defects ({detail.defects.length})</h2>
          <p className="text-sm text-muted-foreground">Review, classify and track defects identified on title.</p>
        </div>
        <div className="flex flex-wrap items-end gap-2">
          <Field id="tdr-risk-filter" label="Risk">
            <Select id="tdr-risk-filter" value={risk} onChange={(e) => setRisk(e.target.value as RiskLevel | '')}>
              <option value="">All risks</option>
              {riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          <Button variant="outline" disabled={detecting} onClick={async () => { setDetecting(true); await runDetection(matterId, reload, (n) => `Detected ${n} defects`); setDetecting(false) }}>{detecting ? 'Detecting…' : 'Auto-detect'}</Button>
          <Button onClick={add}>Add defect</Button>
        </div>
      </div>
      {shown.length === 0 && <p className="rounded-md border border-dashed p-4 text-sm">No defects match this filter.</p>}
      <div className="grid gap-2">
        {shown.map((d) => (
          <button key={d.id} type="button" data-testid="tdr-defect" aria-pressed={d.id === selectedId} onClick={() => setSelectedId(d.id)}
            className={`rounded-md border p-3 text-left focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring ${d.id === selectedId ? 'border-primary' : ''}`}>
            <span className="flex flex-wrap items-center gap-2"><span className="font-medium">{d.title}</span><RiskBadge risk={d.risk_level} /><span className="text-xs">{defectStatusLabel(d.status)}</span></span>
            <span className="block text-xs text-muted-foreground">Source: {codeLabel(d.source)} · Detected {dateIE(d.created_at)}</span>
          </button>
        ))}
      </div>
      {selected && (
        <Card data-testid="tdr-defect-editor">
          <CardHeader><CardTitle className="text-base">Defect detail</CardTitle></CardHeader>
          <CardContent className="grid gap-3 sm:grid-cols-2">
            <Field id="tdr-d-title" label="Title" className="sm:col-span-2"><Input id="tdr-d-title" value={selected.title} onChange={(e) => setDefect({ title: e.target.value })} /></Field>
            <Field id="tdr-d-desc" label="Description" className="sm:col-span-2"><Textarea id="tdr-d-desc" rows={3} value={selected.description} onChange={(e) => setDefect({ description: e.target.value })} /></Field>
            <Field id="tdr-d-risk" label="Risk level">
              <Select id="tdr-d-risk" value={selected.risk_level} onChange={(e) => setDefect({ risk_level: e.target.value as RiskLevel })}>{riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</Select>
            </Field>
            <Field id="tdr-d-status" label="Status">
              <Select id="tdr-d-status" value={selected.status} onChange={(e) => setDefect({ status: e.target.value as DefectStatus })}>{defectStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}</Select>
            </Field>
            <Field id="tdr-d-notes" label="Notes" className="sm:col-span-2"><Textarea id="tdr-d-notes" rows={2} value={selected.notes ?? ''} onChange={(e) => setDefect({ notes: e.target.value || null })} /></Field>
            <div><Button variant="outline" onClick={() => void remove(selected)}>Delete defect</Button></div>
          </CardContent>
        </Card>
      )}
    </div>
  )
}
