// The workspace's overview: the matter and active bundle, the view switches,
// the counts, the hearing details and the index.
import { useState } from 'react'
import { Link } from 'react-router-dom'
import { BookOpen } from 'lucide-react'
import { toast } from 'sonner'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { buttonLinkClass, outlineLinkClass } from '../../components/ui/buttonLink'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { Field, Input, Select } from '../../components/ui/input'
import { DateInput } from '../../components/ui/dateInput'
import { Switch } from '../../components/ui/switch'
import { plural } from '../../lib/plural'
import { shownOrDash } from '../../lib/blankAsNull'
import { courtBundleApi, type BundleMeta, type BundleMode, type BundleStatus } from './api'
import { actionFailed, useBundle } from './BundleContext'
import IndexTable from './IndexTable'
import { activeBundle, countBundleItems, countIssuesBySeverity, modeOptions, statusOptions, TOOL_ID, updateActiveBundle } from './model'

export default function OverviewTab() {
  const { matterId, matter, detail, updateDetail, refreshDetail, flush } = useBundle()
  const [loadingSample, setLoadingSample] = useState(false)
  if (!detail) return null
  const bundle = activeBundle(detail)
  const setMeta = (patch: Partial<BundleMeta>) => updateDetail((d) => ({ ...d, meta: { ...d.meta, ...patch } }))
  const errors = countIssuesBySeverity(detail.compliance).error
  const link = (tab: string) => `/matters/${matterId}/${tab}?tool=${TOOL_ID}`

  async function loadSample() {
    setLoadingSample(true)
    try {
      if (!(await flush())) return
      await refreshDetail(await courtBundleApi.loadSampleData(matterId))
      toast.success('Sample bundle loaded')
    } catch (err) {
      actionFailed('Failed to load sample data', err)
    } finally {
      setLoadingSample(false)
    }
  }

  const text = (key: 'court_name' | 'list_type', label: string) => (
    <Field id={`cb-${key}`} label={label}>
      <Input id={`cb-${key}`} value={detail.meta[key] ?? ''} onChange={(e) => setMeta({ [key]: e.target.value || null })} />
    </Field>
  )
  const date = (key: 'hearing_date' | 'filing_deadline', label: string) => (
    <Field id={`cb-${key}`} label={label}>
      <DateInput id={`cb-${key}`} value={detail.meta[key] ?? ''} onChange={(e) => setMeta({ [key]: e.target.value || null })} />
    </Field>
  )

  return (
    <div className="space-y-4" data-testid="cb-overview">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex items-start gap-2">
          <BookOpen className="mt-1 h-5 w-5 text-muted-foreground" aria-hidden />
          <div>
            <h2 className="text-xl font-semibold">{matter?.title ?? 'Court Bundle'}</h2>
            <p className="text-sm text-muted-foreground">Reference: {shownOrDash(matter?.reference)}{bundle ? ` · ${bundle.label} (${bundle.version_label})` : ''}</p>
          </div>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" disabled={loadingSample} onClick={() => void loadSample()}>{loadingSample ? 'Loading…' : 'Load sample'}</Button>
          <Link className={buttonLinkClass} to={link('builder')}>Open builder</Link>
          <Link className={outlineLinkClass} to={link('export')}>Export</Link>
        </div>
      </div>
      <div className="flex flex-wrap gap-6">
        <span className="flex items-center gap-2 text-sm"><Switch id="cb-simple-view" checked={detail.meta.simple_view} onCheckedChange={(v) => setMeta({ simple_view: v })} label="Simple view" /><span aria-hidden>Simple view</span></span>
        <span className="flex items-center gap-2 text-sm"><Switch id="cb-court-view" checked={detail.meta.court_view} onCheckedChange={(v) => setMeta({ court_view: v })} label="Court view (pagination focus)" /><span aria-hidden>Court view (pagination focus)</span></span>
      </div>
      <div className="grid gap-2 sm:grid-cols-4">
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Documents</p><p className="text-2xl font-semibold" data-testid="cb-count-documents">{countBundleItems(detail)}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Pages</p><p className="text-2xl font-semibold" data-testid="cb-count-pages">{bundle?.total_pages ?? '—'}</p></CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Compliance</p>
          {detail.compliance?.can_export ? <Badge className="bg-green-700 text-white">Ready</Badge> : <Badge className="bg-red-700 text-white">{plural(errors, 'error')}</Badge>}
        </CardContent></Card>
        <Card><CardContent className="pt-4"><p className="text-xs text-muted-foreground">Index rows</p><p className="text-2xl font-semibold">{detail.index_rows.length}</p></CardContent></Card>
      </div>
      <Card>
        <CardHeader><CardTitle className="text-base">Hearing details</CardTitle></CardHeader>
        <CardContent className="grid gap-3 sm:grid-cols-2">
          <Field id="cb-mode" label="Mode">
            <Select id="cb-mode" value={detail.meta.mode} onChange={(e) => setMeta({ mode: e.target.value as BundleMode })}>
              {modeOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </Select>
          </Field>
          {bundle && (
            <Field id="cb-status" label="Bundle status">
              <Select id="cb-status" value={bundle.status} onChange={(e) => updateDetail((d) => updateActiveBundle(d, (b) => ({ ...b, status: e.target.value as BundleStatus })))}>
                {statusOptions.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
              </Select>
            </Field>
          )}
          {text('court_name', 'Court name')}
          {text('list_type', 'List type')}
          {date('hearing_date', 'Hearing date')}
          {date('filing_deadline', 'Filing deadline')}
        </CardContent>
      </Card>
      <IndexTable rows={detail.index_rows} totalPages={bundle?.total_pages ?? null} simple={detail.meta.simple_view} />
      <div className="flex gap-2">
        <Link className={outlineLinkClass} to={link('builder')}>Builder →</Link>
        <Link className={outlineLinkClass} to={link('compliance')}>Compliance →</Link>
        <Link className={outlineLinkClass} to={link('preview')}>Preview →</Link>
      </div>
    </div>
  )
}
