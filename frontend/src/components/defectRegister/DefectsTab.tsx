// The defect register: a risk filter, detection, new defects, and the chosen
// defect's editor. The tool draws each defect in the list, chooses where the
// editor stands (beside the list or under it), and may add an action under
// the editor; a status is picked in the tool's own words (`kit.statuses`).
import { Fragment, useState, type ReactNode } from 'react'
import { Button } from '../ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../ui/card'
import { Field, Input, Select, Textarea } from '../ui/input'
import type { DefectRegisterKit, RegisterTabProps } from './kit'
import { runDetection } from './parts'
import { plural, riskLevels, riskOf } from './rules'
import type { RegisterDefect, RegisterDetail, RiskLevel } from './types'

/** The tool's own parts of the defect register. */
export interface DefectsParts {
  newDefect: (matterId: string, position: number) => RegisterDefect
  /** One defect of the list, as a button that chooses it. */
  item: (d: RegisterDefect, selected: boolean, choose: () => void) => ReactNode
  /**
   * The editor beside the list (the list a list of buttons, the editor's test
   * id `<mark>-defect-detail`) or under it (a grid of buttons, `<mark>-defect-editor`).
   */
  layout: 'beside' | 'below'
  /**
   * Under the editor's fields; `done` is called once the defect is gone. An
   * action the back end makes on the record calls `saveWaitingEdit` first.
   */
  editorActions?: (d: RegisterDefect, done: () => void, reload: () => Promise<void>, saveWaitingEdit: () => Promise<void>) => ReactNode
  /** The toast after detection from this tab; by default "Detected 1 defect", "Detected 2 defects". */
  detected?: (found: number) => string
}

export interface RegisterDefectsProps<D extends RegisterDetail> extends RegisterTabProps<D> {
  kit: DefectRegisterKit<D>
  parts: DefectsParts
}

export function RegisterDefectsTab<D extends RegisterDetail>({ kit, matterId, detail, edit, reload, saveWaitingEdit, parts }: RegisterDefectsProps<D>) {
  const { newDefect, item, layout, editorActions, detected = (n: number) => `Detected ${plural(n, 'defect')}` } = parts
  const statuses = kit.statuses.defect
  const [risk, setRisk] = useState<RiskLevel | ''>('')
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [detecting, setDetecting] = useState(false)
  const shown = detail.defects.filter((d) => !risk || riskOf(d.risk_level) === risk)
  const selected = detail.defects.find((d) => d.id === selectedId) ?? null
  const setDefect = (patch: Partial<RegisterDefect>) =>
    edit((d) => ({ ...d, defects: d.defects.map((x) => (x.id === selectedId ? { ...x, ...patch, updated_at: new Date().toISOString() } : x)) }))

  function add() {
    const d = newDefect(matterId, detail.defects.length)
    edit((x) => ({ ...x, defects: [...x.defects, d] }))
    setSelectedId(d.id)
  }

  async function detect() {
    setDetecting(true)
    await runDetection(kit, { matterId, reload, saveWaitingEdit }, (r) => detected(r.new_defects.length))
    setDetecting(false)
  }

  const id = (part: string) => `${kit.mark}-${part}`
  const beside = layout === 'beside'
  const wide = beside ? undefined : 'sm:col-span-2'
  const editor = selected && (
    <Card data-testid={id(beside ? 'defect-detail' : 'defect-editor')}>
      <CardHeader><CardTitle className="text-base">Defect detail</CardTitle></CardHeader>
      <CardContent className={beside ? 'space-y-3' : 'grid gap-3 sm:grid-cols-2'}>
        <Field id={id('defect-title')} label="Title" className={wide}><Input id={id('defect-title')} value={selected.title} onChange={(ev) => setDefect({ title: ev.target.value })} /></Field>
        <Field id={id('defect-description')} label="Description" className={wide}>
          <Textarea id={id('defect-description')} rows={beside ? 4 : 3} value={selected.description} onChange={(ev) => setDefect({ description: ev.target.value })} />
        </Field>
        <Field id={id('defect-risk')} label="Risk level">
          <Select id={id('defect-risk')} value={riskOf(selected.risk_level)} onChange={(ev) => setDefect({ risk_level: ev.target.value as RiskLevel })}>
            {riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
          </Select>
        </Field>
        <Field id={id('defect-status')} label="Status">
          <Select id={id('defect-status')} value={statuses.shown(selected.status)} onChange={(ev) => setDefect({ status: statuses.stored(ev.target.value) })}>
            {statuses.options.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
          </Select>
        </Field>
        <Field id={id('defect-notes')} label="Notes" className={wide}>
          <Textarea id={id('defect-notes')} rows={beside ? 3 : 2} value={selected.notes ?? ''} onChange={(ev) => setDefect({ notes: ev.target.value || null })} />
        </Field>
        {editorActions?.(selected, () => setSelectedId(null), reload, saveWaitingEdit)}
      </CardContent>
    </Card>
  )
  const empty = 'rounded-md border border-dashed p-4 text-sm'
  const items = shown.map((d) => item(d, d.id === selectedId, () => setSelectedId(d.id)))
  return (
    <div className="space-y-4" data-testid={id('defects')}>
      <div className="flex flex-col gap-3 md:flex-row md:items-end md:justify-between">
        <div>
          <h2 className="text-xl font-semibold">Title defects ({detail.defects.length})</h2>
          <p className="text-sm text-muted-foreground">Review, classify and track defects identified on title.</p>
        </div>
        <div className="flex flex-wrap items-end gap-2">
          <Field id={id('risk-filter')} label="Risk">
            <Select id={id('risk-filter')} value={risk} onChange={(ev) => setRisk(ev.target.value as RiskLevel | '')}>
              <option value="">All risks</option>
              {riskLevels.map(([v, l]) => <option key={v} value={v}>{l}</option>)}
            </Select>
          </Field>
          {/* Disabled under its own word while it runs; the toast and the count say what it found. */}
          <Button variant="outline" disabled={detecting} onClick={() => void detect()}>Auto-detect</Button>
          <Button onClick={add}>Add defect</Button>
        </div>
      </div>
      {beside ? (
        <div className="grid gap-4 lg:grid-cols-[1fr_24rem]">
          <ul className="space-y-2" aria-label="Defects">
            {shown.length === 0 && <li className={empty}>No defects match this filter.</li>}
            {items.map((node, i) => <li key={shown[i].id}>{node}</li>)}
          </ul>
          {editor}
        </div>
      ) : (
        <>
          {shown.length === 0 && <p className={empty}>No defects match this filter.</p>}
          <div className="grid gap-2">{items.map((node, i) => <Fragment key={shown[i].id}>{node}</Fragment>)}</div>
          {editor}
        </>
      )}
    </div>
  )
}
