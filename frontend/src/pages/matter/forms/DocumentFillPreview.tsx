// The fill preview of a document about to be generated: open placeholders,
// how the fill went (FillReport), the merged fields, the text, and the two
// export buttons. The official forms panel and the firm templates' generate
// view share it; each names its parts by its own test-id prefix.
import { AlertTriangle, CheckCircle2 } from 'lucide-react'
import type { FormFillReport, OfPreviewResult } from '../../../api/officialForms'
import { LegalDisclaimer } from '../../../components/common'
import { Badge } from '../../../components/ui/badge'
import { Button } from '../../../components/ui/button'
import { previewExcerpt, reportIsEmpty } from './rules'

function ReportList({ title, items, tone, maxRem, icon }: { title: string; items: string[]; tone: string; maxRem: number; icon?: 'check' | 'warn' }) {
  if (!items.length) return null
  return (
    <div className="space-y-1">
      <p className={`flex items-center gap-1.5 text-xs font-semibold ${tone}`}>
        {icon === 'check' && <CheckCircle2 aria-hidden="true" className="size-3.5" />}
        {icon === 'warn' && <AlertTriangle aria-hidden="true" className="size-3.5" />}
        {title} ({items.length})
      </p>
      <ul className="overflow-y-auto font-mono text-xs" style={{ maxHeight: `${maxRem}rem` }}>
        {items.map((x, i) => <li key={`${i}-${x}`} className="truncate">{x}</li>)}
      </ul>
    </div>
  )
}

export function FillReport({ report }: { report: FormFillReport | undefined | null }) {
  if (!report || reportIsEmpty(report)) return null
  return (
    <section aria-label="Fill report" data-testid="fill-report" className="space-y-2 rounded-md border p-3">
      <p className="flex items-center gap-2 text-sm font-semibold">Fill report <code className="rounded bg-muted px-1.5 py-0.5 text-xs">{report.tier}</code></p>
      <ReportList title="Applied" items={report.applied} tone="text-green-700" maxRem={7} icon="check" />
      <ReportList title="Would fill" items={report.planned ?? []} tone="text-blue-700" maxRem={7} />
      <ReportList title="Missing matter data" items={report.skipped_missing_data} tone="text-amber-800" maxRem={6} />
      <ReportList title="Needle / widget not found" items={report.skipped_needle_not_found} tone="text-amber-800" maxRem={6} icon="warn" />
      {report.notes.map((n, i) => <p key={`${i}-${n}`} className="text-xs text-muted-foreground">{n}</p>)}
    </section>
  )
}

export interface DocumentFillPreviewProps {
  preview: OfPreviewResult | null
  loading: boolean
  exporting: 'word' | 'pdf' | null
  onExport: (format: 'word' | 'pdf') => void
  emptyHint?: string
  /** Prefixes the test ids of the block's parts ("hub" gives "hub-merged-fields"). */
  testIdPrefix?: string
}

export function DocumentFillPreview({ preview, loading, exporting, onExport, emptyHint = 'Map placeholders, then refresh preview.', testIdPrefix }: DocumentFillPreviewProps) {
  const id = (name: string) => (testIdPrefix ? `${testIdPrefix}-${name}` : name)
  if (!preview) return loading ? <p className="text-sm text-muted-foreground">Building preview…</p> : null
  const fields = Object.entries(preview.merged_fields ?? {})
  return (
    <div data-testid={id('document-fill-preview')} className="space-y-3 text-sm">
      {preview.unresolved_placeholders.length > 0 && (
        <div className="space-y-1 rounded-md border border-amber-300 bg-amber-50 p-3 text-amber-900" data-testid={id('unresolved')}>
          <p className="flex items-center gap-2 font-medium"><AlertTriangle aria-hidden="true" className="size-4" />Unresolved placeholders</p>
          <div className="flex flex-wrap gap-1">{preview.unresolved_placeholders.map((t) => <Badge key={t} variant="outline" className="font-mono">{t}</Badge>)}</div>
        </div>
      )}
      <FillReport report={preview.fill_report} />
      {fields.length > 0 ? (
        <div className="space-y-1">
          <p className="font-medium">Merged fields</p>
          <dl className="max-h-48 overflow-y-auto rounded-md border p-2" data-testid={id('merged-fields')}>
            {fields.map(([key, value]) => (
              <div key={key} className="grid grid-cols-[minmax(0,12rem)_1fr] gap-2">
                <dt className="truncate font-mono text-xs text-muted-foreground">{key}</dt>
                <dd className="truncate">{value || '—'}</dd>
              </div>
            ))}
          </dl>
        </div>
      ) : (
        <p className="text-muted-foreground">{emptyHint}</p>
      )}
      {preview.preview_text ? (
        <div className="space-y-1">
          <p className="font-medium">Text preview</p>
          <pre className="max-h-40 overflow-auto rounded-md border bg-muted/40 p-3 text-xs whitespace-pre-wrap" data-testid={id('preview-text')}>{previewExcerpt(preview.preview_text)}</pre>
        </div>
      ) : null}
      <LegalDisclaimer variant="compact" className="rounded-md border" />
      <div className="flex flex-wrap gap-2">
        <Button variant="outline" disabled={exporting !== null || loading} onClick={() => onExport('word')}>{exporting === 'word' ? 'Exporting…' : 'Export Word'}</Button>
        <Button variant="outline" disabled={exporting !== null || loading} onClick={() => onExport('pdf')}>{exporting === 'pdf' ? 'Exporting…' : 'Export PDF'}</Button>
      </div>
    </div>
  )
}
