// The register's overview: imports, the evaluation's cards and warnings,
// overdue undertakings, the matter's status and deadlines, parties and property.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { toast } from 'sonner'
import { Button } from '../../components/ui/button'
import { buttonLinkClass, outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { urApi, type UrMatterDetail, type UrMatterStatus } from './api'
import { useUrActions } from './actions'
import { plural } from '../../lib/plural'
import { shownOrDash } from '../../lib/blankAsNull'
import { isOverdue, matterStatusOptions, splitNames, TOOL_ID } from './model'
import { UndertakingList } from './UndertakingList'
import { reasonToast, useUr } from './UrContext'
import { EvaluationReadFailed } from '../../components/tool/EvaluationReadFailed'

const severityClass = { critical: 'border-red-300 bg-red-50 text-red-900', warning: 'border-amber-300 bg-amber-50 text-amber-900', info: 'border-blue-300 bg-blue-50 text-blue-900' }

/**
 * Names typed as one text, stored as a list: each keystroke goes to the
 * document (and its autosave) at once, while the text keeps what is typed
 * ("Ann Byrne, " on the way to a second name) until the stored list differs
 * from it, as after a restore or a reload.
 */
function NamesInput({ id, names, onChange }: { id: string; names: string[]; onChange: (names: string[]) => void }) {
  const [text, setText] = useState(() => names.join(', '))
  const shown = splitNames(text).join('\u0000') === names.join('\u0000') ? text : names.join(', ')
  return <Input id={id} value={shown} onChange={(e) => { setText(e.target.value); onChange(splitNames(e.target.value)) }} />
}

export default function OverviewTab() {
  const ur = useUr()
  const { matterId, matter, detail, evaluation, actor, updateDetail, refreshDetail, saveWaitingEdit } = ur
  const { open, breach } = useUrActions()
  const [importing, setImporting] = useState<string | null>(null)
  if (!detail) return null
  const set = (change: (d: UrMatterDetail) => UrMatterDetail) => updateDetail(change)
  // Until the evaluation is read (or when it could not be) its figures show a dash, not 0.
  const p = evaluation?.progress

  async function runImport(source: 'cfs' | 'rot') {
    setImporting(source)
    try {
      await saveWaitingEdit()
      const made = source === 'cfs' ? await urApi.importCfs(matterId, actor) : await urApi.importRot(matterId, actor)
      if (!made.length) {
        toast.info(source === 'cfs' ? 'No new CFS vendor undertakings to import' : 'No new ROT undertaking items to import (already imported or none flagged)')
      } else {
        toast.success(`Imported ${plural(made.length, 'undertaking')} from ${source === 'cfs' ? 'Contract for Sale' : 'Requisitions on Title'}`)
      }
      await refreshDetail(null)
    } catch (err) {
      reasonToast('Import failed', err)
    } finally {
      setImporting(null)
    }
  }

  const date = (key: 'contract_date' | 'completion_date' | 'undertaking_review_date', label: string) => (
    <Field id={`ur-${key}`} label={label}>
      <DateInput id={`ur-${key}`} value={detail.meta.deadlines[key] ?? ''}
        onChange={(e) => set((d) => ({ ...d, meta: { ...d.meta, deadlines: { ...d.meta.deadlines, [key]: e.target.value || null } } }))} />
    </Field>
  )
  const optionalText = (key: 'vendor_solicitor' | 'purchaser_solicitor' | 'acting_for', label: string) => (
    <Field id={`ur-${key}`} label={label}>
      <Input id={`ur-${key}`} value={detail.parties[key] ?? ''}
        onChange={(e) => set((d) => ({ ...d, parties: { ...d.parties, [key]: e.target.value || null } }))} />
    </Field>
  )

  return (
    <div className="space-y-4" data-testid="ur-overview">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{matter?.title ?? 'Undertakings Register'}</h2>
          <p className="text-sm text-muted-foreground">Reference: {shownOrDash(matter?.reference)}</p>
        </div>
        <div className="flex gap-2">
          <Link className={outlineLinkClass} to={`/matters/${matterId}/undertakings?tool=${TOOL_ID}`}>View undertakings</Link>
          <Link className={buttonLinkClass} to={`/matters/${matterId}/entry?tool=${TOOL_ID}`}>New entry</Link>
        </div>
      </div>
      <Card>
        <CardHeader>
          <CardTitle className="text-base">Import from linked tools</CardTitle>
          <CardDescription>Pull vendor undertakings from Contract for Sale or flagged items from Requisitions on Title. ROT re-imports skip rows already linked by source key.</CardDescription>
        </CardHeader>
        <CardContent className="flex gap-2">
          <Button variant="outline" disabled={!!importing} onClick={() => void runImport('cfs')}>{importing === 'cfs' ? 'Importing…' : 'Import from CFS'}</Button>
          <Button variant="outline" disabled={!!importing} onClick={() => void runImport('rot')}>{importing === 'rot' ? 'Importing…' : 'Import from ROT'}</Button>
        </CardContent>
      </Card>
      <label className="flex items-center gap-2 text-sm">
        <Switch checked={detail.meta.simple_view} onCheckedChange={(v) => set((d) => ({ ...d, meta: { ...d.meta, simple_view: v } }))} label="Simple view (larger text, fewer fields)" />
        Simple view (larger text, fewer fields)
      </label>
      <div className="grid gap-3 sm:grid-cols-4">
        <Card data-testid="ur-readiness"><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Readiness</p><p className="text-2xl font-semibold">{evaluation ? `${Math.round(evaluation.readiness_pct)}%` : '—'}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Overdue</p><p className={`text-2xl font-semibold ${(p?.overdue ?? 0) > 0 ? 'text-red-700' : ''}`}>{p ? p.overdue : '—'}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Active</p><p className="text-2xl font-semibold">{p ? p.active : '—'}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Total undertakings</p><p className="text-2xl font-semibold" data-testid="ur-total">{detail.undertakings.length}</p></CardContent></Card>
      </div>
      <EvaluationReadFailed read={ur} what="The register's readiness and counts" testId="ur-evaluation-unread" />
      {p && (
        <p className="text-sm" data-testid="ur-lights">
          <span className="text-green-700">{p.fulfilled} green</span> · <span className="text-amber-700">{p.active} amber</span> · <span className="text-red-700">{p.overdue + p.breached} red</span>
        </p>
      )}
      {!!evaluation?.warnings.length && (
        <ul className="space-y-1" data-testid="ur-warnings">
          {evaluation.warnings.map((w, i) => (
            <li key={i} data-code={w.code} className={`rounded border px-3 py-1.5 text-sm ${severityClass[w.severity]}`}>{w.message}</li>
          ))}
        </ul>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Overdue undertakings</CardTitle></CardHeader>
        <CardContent>
          <UndertakingList rows={detail.undertakings.filter((u) => isOverdue(u)).map((u) => ({ u }))} onOpen={open} onBreach={(u) => void breach(u)} empty={detail.undertakings.length ? 'No undertakings are overdue.' : 'No undertakings recorded yet.'} />
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Matter status &amp; deadlines</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ur-matter-status" label="Status">
            <Select id="ur-matter-status" value={detail.meta.status} onChange={(e) => set((d) => ({ ...d, meta: { ...d.meta, status: e.target.value as UrMatterStatus } }))}>
              {matterStatusOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          {date('contract_date', 'Contract date')}
          {date('completion_date', 'Completion date')}
          {date('undertaking_review_date', 'Undertaking review date')}
        </CardContent>
      </Card>
      <Card>
        <CardHeader><CardTitle className="text-base">Parties &amp; property</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="ur-vendors" label="Vendor name(s)">
            <NamesInput id="ur-vendors" names={detail.parties.vendor_names} onChange={(names) => set((d) => ({ ...d, parties: { ...d.parties, vendor_names: names } }))} />
          </Field>
          <Field id="ur-purchasers" label="Purchaser name(s)">
            <NamesInput id="ur-purchasers" names={detail.parties.purchaser_names} onChange={(names) => set((d) => ({ ...d, parties: { ...d.parties, purchaser_names: names } }))} />
          </Field>
          {optionalText('vendor_solicitor', 'Vendor solicitor')}
          {optionalText('purchaser_solicitor', 'Purchaser solicitor')}
          {optionalText('acting_for', 'Acting for')}
          <Field id="ur-address" label="Property address">
            <Input id="ur-address" value={detail.property.address} onChange={(e) => set((d) => ({ ...d, property: { ...d.property, address: e.target.value } }))} />
          </Field>
        </CardContent>
      </Card>
      <div className="flex gap-4 text-sm">
        <Link className="underline" to={`/matters/${matterId}/chase?tool=${TOOL_ID}`}>Chase log →</Link>
        <Link className="underline" to={`/matters/${matterId}/calendar?tool=${TOOL_ID}`}>Calendar →</Link>
        <Link className="underline" to={`/matters/${matterId}/export?tool=${TOOL_ID}`}>Export →</Link>
      </div>
    </div>
  )
}
