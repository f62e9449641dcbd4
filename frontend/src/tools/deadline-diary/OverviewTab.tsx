// The matter's diary at a glance: figures, overdue items, the diary's own
// status and the property it concerns.
import { Link, useNavigate } from 'react-router-dom'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { cn } from '../../lib/cn'
import { shownOrDash } from '../../lib/blankAsNull'
import type { DdMatterStatus } from './api'
import { useDd } from './DdContext'
import { isDueThisWeek, isDueToday, isOverdue, matterStatuses, TOOL_ID } from './model'
import { MatterDeadlineList, SwitchRow } from './Pieces'
import { QuickAdd } from './QuickAdd'
import { dateTimeIE, todayIso } from '../../lib/dates'

export default function OverviewTab() {
  const { matterId, matter, detail, updateDetail, resync, syncing } = useDd()
  const navigate = useNavigate()
  if (!detail) return null
  const today = todayIso()
  const ds = detail.deadlines
  const overdue = ds.filter((d) => isOverdue(d, today))
  const tab = (t: string) => `/matters/${matterId}/${t}?tool=${TOOL_ID}`
  const tiles: Array<[string, number, boolean]> = [
    ['Total', ds.length, false], ['Overdue', overdue.length, overdue.length > 0],
    ['Due today', ds.filter((d) => isDueToday(d, today)).length, false], ['Due this week', ds.filter((d) => isDueThisWeek(d, today)).length, false],
  ]
  return (
    <div className="space-y-4" data-testid="dd-overview">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{matter?.title || 'Deadline & Diary Tracker'}</h2>
          <p className="text-sm text-muted-foreground">
            Reference: {shownOrDash(matter?.reference)}{detail.meta.last_synced_at ? ` · Last synced ${dateTimeIE(detail.meta.last_synced_at)}` : ''}
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={syncing} onClick={() => void resync()}>{syncing ? 'Syncing…' : 'Re-sync'}</Button>
          <Button variant="outline" onClick={() => navigate(tab('deadlines'))}>View deadlines</Button>
          <Button onClick={() => navigate(tab('deadlines'))}>New deadline</Button>
        </div>
      </div>
      <SwitchRow id="dd-simple" label="Simple view (larger text, fewer fields)" checked={detail.meta.simple_view}
        onChange={(v) => updateDetail((d) => ({ ...d, meta: { ...d.meta, simple_view: v } }))} />
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
        {tiles.map(([label, n, alarm]) => (
          <Card key={label} data-testid={`dd-tile-${label}`}><CardContent className="p-4">
            <p className="text-xs text-muted-foreground">{label}</p>
            <p className={cn('text-2xl font-semibold', alarm && 'text-red-700')}>{n}</p>
          </CardContent></Card>
        ))}
      </div>
      {overdue.length > 0 && (
        <Card><CardHeader><CardTitle className="text-base">Overdue deadlines</CardTitle></CardHeader>
          <CardContent><MatterDeadlineList deadlines={overdue} onSelect={(d) => navigate(`${tab('deadlines')}&id=${d.id}`)} /></CardContent></Card>
      )}
      <Card>
        <CardHeader><CardTitle className="text-base">Matter status & property</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="dd-meta-status" label="Status">
            <Select id="dd-meta-status" value={detail.meta.status} onChange={(e) => updateDetail((d) => ({ ...d, meta: { ...d.meta, status: e.target.value as DdMatterStatus } }))}>
              {matterStatuses.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </Select>
          </Field>
          <Field id="dd-address" label="Property address">
            <Input id="dd-address" value={detail.property.address} onChange={(e) => updateDetail((d) => ({ ...d, property: { ...d.property, address: e.target.value } }))} />
          </Field>
          <Field id="dd-county" label="County">
            <Input id="dd-county" value={detail.property.county ?? ''} onChange={(e) => updateDetail((d) => ({ ...d, property: { ...d.property, county: e.target.value || null } }))} />
          </Field>
          <Field id="dd-eircode" label="Eircode">
            <Input id="dd-eircode" value={detail.property.eircode ?? ''} onChange={(e) => updateDetail((d) => ({ ...d, property: { ...d.property, eircode: e.target.value || null } }))} />
          </Field>
        </CardContent>
      </Card>
      <p className="flex gap-4 text-sm">
        <Link className="underline" to={tab('calendar')}>Calendar →</Link>
        <Link className="underline" to={tab('critical-path')}>Critical path →</Link>
        <Link className="underline" to={tab('export')}>Export →</Link>
      </p>
      <QuickAdd />
    </div>
  )
}
