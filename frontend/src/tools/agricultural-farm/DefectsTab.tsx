// The defect register: a risk filter, detection, new defects, and the
// chosen defect's editor. Each change is stored through the defect's own
// save before the record save (see FarmWorkspace).
import { useState } from 'react'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select, Textarea } from '../../components/ui/input'
import type { FarmDefect, RiskLevel } from './api'
import { RiskBadge, runDetection } from './parts'
import { defectStatuses, defectStatusLabel, displayDate, newDefect, riskCardClass, riskLevels, riskOf, shownDefectStatus, sourceLabel, storedDefectStatus, type DefectShown } from './rules'
import type { TabProps } from './tabs'

export function DefectsTab({ matterId, detail, edit, reload }: TabProps) {
  const [risk, setRisk] = useState<RiskLevel | ''>('')
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [detecting, setDetecting] = useState(false)
  const shown = detail.defects.filter((d) => !risk || riskOf(d.risk_level) === risk)
  const selected = detail.defects.find((d) => d.id === selectedId) ?? null
  const setDefect = (patch: Partial<FarmDefect>) =>
    edit((d) => ({ ...d, defects: d.defects.map((x) => (x.id === selectedId ? { ...x, ...patch, updated_at: new Date().toISOString() } : x)) }))

  function add() {
    const d = newDefect(matterId, detail.defects.length)
    edit((x) => ({ ...x, defects: [...x.defects, d] }))
    setSelectedId(d.id)
  }

  async function detect() {
    setDetecting(true)
    await runDetection(matterId, reload, (r) => `Detected ${r.new_defects.length} defects`)
    setDetecting(false)
  }

  return (
    <div className="space-y-4" data-testid="aft-defects">
      <div className="flex flex-col gap-3 md:flex-row md:items-end md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Title defects ({detail.defects.length})</h2>
          <p className="text-sm text-muted-foreground">Review, classify and track defects identified on title.</p>
        </div>
        <div className="flex flex-wrap items-end gap-2">
          <Field id="aft-risk-filter" label="Risk">
            <Select id="aft-risk-filter" value={risk} onChange={(ev) => setRisk(ev.target.value as RiskLevel | '')}>
              <option value="">All risks</option>
              {riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          <Button variant="outline" disabled={detecting} onClick={() => void detect()}>Auto-detect</Button>
          <Button onClick={add}>Add defect</Button>
        </div>
      </div>
      <div className="grid gap-4 lg:grid-cols-[1fr_24rem]">
        <ul className="space-y-2" aria-label="Defects">
          {shown.length === 0 && <li className="rounded-md border border-dashed p-4 text-sm">No defects match this filter.</li>}
          {shown.map((d) => (
            <li key={d.id}>
              <button type="button" data-testid="aft-defect" aria-pressed={d.id === selectedId} onClick={() => setSelectedId(d.id)}
                className={`w-full rounded-md border-l-4 border p-3 text-left ${riskCardClass[riskOf(d.risk_level)]} ${d.id === selectedId ? 'ring-2 ring-primary' : ''}`}>
                <span className="flex items-center justify-between gap-2"><span className="font-medium">{d.title}</span><RiskBadge risk={d.risk_level} /></span>
                <span className="mt-1 flex flex-wrap gap-1">
                  <Badge variant="outline">{d.source === 'manual' && (!d.defect_key || d.defect_key.startsWith('manual_')) ? 'Entered by hand' : 'From the defect catalogue'}</Badge>
                  <Badge variant="outline">{defectStatusLabel(d.status)}</Badge>
                </span>
                {d.description && <span className="mt-1 block text-sm">{d.description}</span>}
                <span className="mt-1 block text-xs text-muted-foreground">Source: {sourceLabel(d.source)} · Detected {displayDate(d.created_at)}</span>
              </button>
            </li>
          ))}
        </ul>
        {selected && (
          <Card data-testid="aft-defect-detail">
            <CardHeader><CardTitle className="text-base">Defect detail</CardTitle></CardHeader>
            <CardContent className="space-y-3">
              <Field id="aft-defect-title" label="Title"><Input id="aft-defect-title" value={selected.title} onChange={(ev) => setDefect({ title: ev.target.value })} /></Field>
              <Field id="aft-defect-description" label="Description"><Textarea id="aft-defect-description" rows={4} value={selected.description} onChange={(ev) => setDefect({ description: ev.target.value })} /></Field>
              <Field id="aft-defect-risk" label="Risk level">
                <Select id="aft-defect-risk" value={riskOf(selected.risk_level)} onChange={(ev) => setDefect({ risk_level: ev.target.value as RiskLevel })}>
                  {riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                </Select>
              </Field>
              <Field id="aft-defect-status" label="Status">
                <Select id="aft-defect-status" value={shownDefectStatus(selected.status)} onChange={(ev) => setDefect({ status: storedDefectStatus(ev.target.value as DefectShown) })}>
                  {defectStatuses.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
                </Select>
              </Field>
              <Field id="aft-defect-notes" label="Notes"><Textarea id="aft-defect-notes" rows={3} value={selected.notes ?? ''} onChange={(ev) => setDefect({ notes: ev.target.value || null })} /></Field>
            </CardContent>
          </Card>
        )}
      </div>
    </div>
  )
}
