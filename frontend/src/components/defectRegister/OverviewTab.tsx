// The register at a glance: tiles, the defects by risk, the tool's risk
// summary, the matter's own details, and the facts the other tools of the
// matter can give it. The tool gives its heading, tiles, summary and any
// panel of its own.
import { useState, type ReactNode } from 'react'
import { Link } from 'react-router-dom'
import { useQuery, useQueryClient } from '@tanstack/react-query'
import { toast } from 'sonner'
import { Button } from '../ui/button'
import { outlineLinkClass } from '../ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Select, Textarea } from '../ui/input'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { Disclaimer, runDetection, tabHref } from './parts'
import { plural, riskColour, riskCounts, riskLevels } from './rules'
import type { ContextEntry, RegisterDetail, RiskLevel } from './types'
import { offeredNames } from '../../lib/namedTexts'
import { sourceToolName } from '../../lib/sourceToolName'
import { ContextImportCard } from '../tool/ContextImportCard'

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

/** The tabs the overview's header links to, after detection. */
const headerLinks: [sub: string, label: string][] = [['investigation', 'Investigation'], ['export', 'Export']]

export interface RegisterOverviewProps<D extends RegisterDetail> extends RegisterTabProps<D> {
  kit: DefectRegisterKit<D>
  heading: ReactNode
  detectLabel: string
  tiles: [label: string, value: string, tone: string][]
  /** The "Risk summary" card's content. */
  summary: ReactNode
  /** The tool's own matter details, between the status and the notes. */
  details?: ReactNode
  /** A panel of the tool's own under the matter details. */
  panel?: ReactNode
}

export function RegisterOverviewTab<D extends RegisterDetail>({ kit, matterId, detail, edit, reload, saveWaitingEdit, heading, detectLabel, tiles, summary, details, panel }: RegisterOverviewProps<D>) {
  const status = kit.statuses.matter
  const queryClient = useQueryClient()
  const contextKey = [`${kit.mark}-context`, matterId]
  const context = useQuery({ queryKey: contextKey, queryFn: () => kit.api.getMatterContext(matterId), retry: false })
  const [detecting, setDetecting] = useState(false)
  // The sources being imported from: each card's button waits only for its own.
  const [importing, setImporting] = useState<ReadonlySet<string>>(new Set())

  async function detect() {
    setDetecting(true)
    await runDetection(kit, { matterId, reload, saveWaitingEdit }, (r) => `Detected ${plural(r.new_defects.length, 'defect')}`)
    setDetecting(false)
  }

  async function importFrom(entry: ContextEntry) {
    setImporting((s) => new Set(s).add(entry.source_tool))
    try {
      await saveWaitingEdit()
      await kit.api.applyContext(matterId, kit.importsChecklist ? entry : { ...entry, checklist_items: [] })
      await reload()
      await queryClient.invalidateQueries({ queryKey: contextKey })
      toast.success(`Imported from ${sourceToolName(entry.source_tool)}`)
    } catch (err) {
      kit.fail('Import failed', err)
    } finally {
      setImporting((s) => { const left = new Set(s); left.delete(entry.source_tool); return left })
    }
  }

  const entries = (context.data ?? []).filter((x) => x.source_tool !== 'core')
  const id = (part: string) => `${kit.mark}-${part}`
  return (
    <div className="space-y-4" data-testid={id('overview')}>
      <Disclaimer kit={kit} />
      <div className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
        {heading}
        <div className="flex flex-wrap gap-2">
          <Button disabled={detecting} onClick={() => void detect()}>{detecting ? 'Detecting…' : detectLabel}</Button>
          {headerLinks.map(([sub, label]) => <Link key={sub} className={outlineLinkClass} to={tabHref(kit, matterId, sub)}>{label}</Link>)}
        </div>
      </div>
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([label, value, tone]) => (
          <Card key={label} data-testid={id('tile')}><CardContent className="pt-4"><p className="text-xs text-muted-foreground">{label}</p><p className={`text-2xl font-semibold ${tone}`}>{value}</p></CardContent></Card>
        ))}
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader><CardTitle className="text-base">Defects by risk level</CardTitle></CardHeader>
          <CardContent><RiskRing byRisk={riskCounts(detail)} total={detail.defects.length} /></CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Risk summary</CardTitle></CardHeader>
          {summary}
        </Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Matter details</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id={id('status')} label="Status">
            <Select id={id('status')} value={status.shown(detail.meta.investigation_status)} onChange={(ev) => { const s = status.stored(ev.target.value); edit((d) => ({ ...d, meta: { ...d.meta, investigation_status: s } })) }}>
              {status.options.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          {details}
          <Field id={id('notes')} label="Notes" className="sm:col-span-2">
            <Textarea id={id('notes')} rows={3} value={detail.meta.notes ?? ''} onChange={(ev) => { const notes = ev.target.value; edit((d) => ({ ...d, meta: { ...d.meta, notes: notes || null } })) }} />
          </Field>
        </CardContent>
      </Card>
      {panel}
      {/* Until the other tools have answered there is nothing to say either
          way; a failed read is no answer, so it never passes for "none". */}
      {context.isPending ? null : context.isError && !context.data ? (
        <p role="alert" data-testid={id('context-unread')} className="rounded-md border border-dashed p-4 text-sm text-destructive">Linked case data could not be read.</p>
      ) : entries.length === 0 ? (
        <p className="rounded-md border border-dashed p-4 text-sm text-muted-foreground">No linked case data available. Import property, party and search findings from Contract for Sale, Searches &amp; Due Diligence or Requisitions on Title when used on the same case.</p>
      ) : entries.map((x) => { const named = offeredNames(x); return (
        <ContextImportCard key={x.source_tool} testId={id('context-entry')} sourceTool={x.source_tool} propertyAddress={x.property_address} reference={x.reference}
          sellers={named.sellers} buyers={named.buyers} folios={named.folios}
          importing={importing.has(x.source_tool)} onImport={() => void importFrom(x)}>
          {x.findings.length > 0 && <p>{plural(x.findings.length, 'potential defect')} detected</p>}
        </ContextImportCard>
      ) })}
    </div>
  )
}
