// The tabs that look at the bundle as a whole: the preview of its cover and
// index, the compliance check, and the exports (merged PDF, index as PDF and
// workbook, the ZIP package).
import { useState } from 'react'
import { keepPreviousData, useQuery } from '@tanstack/react-query'
import { RefreshCw } from 'lucide-react'
import { toast } from 'sonner'
import ExportPageLayout from '../../components/tool/ExportPageLayout'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { cn } from '../../lib/cn'
import { courtBundleApi, type BundleExportType, type ComplianceReport } from './api'
import { actionFailed, bundleKeys, useBundle } from './BundleContext'
import CompliancePanel from './CompliancePanel'
import IndexTable from './IndexTable'
import { activeBundle, exportTypes } from './model'
import { handOverExport, writtenText } from '../../lib/browserDownload'

// Every tab stores a fresh report in the workspace, which autosaves it.
function useStoreReport() {
  const { updateDetail } = useBundle()
  return (r: ComplianceReport) => updateDetail((d) => ({ ...d, compliance: r }))
}

export function PreviewTab() {
  const { matterId, detail } = useBundle()
  const onReport = useStoreReport()
  const preview = useQuery({
    queryKey: [...bundleKeys.preview(matterId), detail?.updated_at ?? '', detail?.compliance?.checked_at ?? ''],
    queryFn: () => courtBundleApi.getPreviewHtml(matterId),
    retry: false,
    // The preview on show stays while the next one comes, so the compliance
    // panel keeps the report it shows (a check just run) over a refresh.
    placeholderData: keepPreviousData,
  })
  if (!detail) return null
  const bundle = activeBundle(detail)
  const data = preview.isError ? null : preview.data ?? null
  return (
    <div className="space-y-4" data-testid="cb-preview">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">Bundle preview</h2>
          <p className="text-sm text-muted-foreground">Live preview of cover page and bundle index</p>
        </div>
        <Button variant="outline" disabled={preview.isFetching} onClick={() => void preview.refetch()}>
          <RefreshCw className={cn('h-4 w-4', preview.isFetching && 'animate-spin')} aria-hidden />Refresh
        </Button>
      </div>
      {/* The check stays on offer while the preview is read and when it cannot be. */}
      <CompliancePanel matterId={matterId} detail={detail} report={data?.compliance ?? null} onReport={onReport} />
      {data ? (
        <iframe title="Court bundle preview" sandbox="" srcDoc={data.html} className="h-[60vh] w-full rounded-md border bg-white" />
      ) : (
        <p className="text-sm text-muted-foreground">{preview.isLoading ? 'Loading preview…' : 'No preview available'}</p>
      )}
      <IndexTable rows={data?.index_rows ?? detail.index_rows} totalPages={bundle?.total_pages ?? null} simple={detail.meta.simple_view} />
    </div>
  )
}

export function ComplianceTab() {
  const { matterId, detail } = useBundle()
  const onReport = useStoreReport()
  if (!detail) return null
  const bundle = activeBundle(detail)
  return (
    <div className="space-y-4" data-testid="cb-compliance">
      <div>
        <h2 className="text-xl font-semibold">Compliance</h2>
        <p className="text-sm text-muted-foreground">Validate required sections, pagination, filenames and exhibit sequencing before export.</p>
      </div>
      <CompliancePanel matterId={matterId} detail={detail} report={detail.compliance} onReport={onReport} />
      <IndexTable rows={detail.index_rows} totalPages={bundle?.total_pages ?? null} simple={detail.meta.simple_view} />
    </div>
  )
}

export function ExportTab() {
  const { matterId, detail } = useBundle()
  const onReport = useStoreReport()
  const [exporting, setExporting] = useState<BundleExportType | 'zip' | null>(null)
  if (!detail) return null
  const allowed = detail.compliance?.can_export === true

  async function exportOne(type: BundleExportType) {
    setExporting(type)
    try {
      const r = await courtBundleApi.exportDocument(matterId, type)
      toast.success(writtenText('Exported to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      actionFailed('Export failed', err)
    } finally {
      setExporting(null)
    }
  }
  async function exportZip() {
    setExporting('zip')
    try {
      const r = await courtBundleApi.exportZip(matterId)
      toast.success(writtenText('Exported bundle to ', r.path))
      await handOverExport(r.path)
    } catch (err) {
      actionFailed('Export failed', err)
    } finally {
      setExporting(null)
    }
  }

  return (
    <ExportPageLayout>
      <div className="space-y-4" data-testid="cb-export">
        <div>
          <h2 className="text-xl font-semibold">Export</h2>
          <p className="text-sm text-muted-foreground">Generate merged court bundle PDF, index documents and ZIP package.</p>
        </div>
        <CompliancePanel matterId={matterId} detail={detail} report={detail.compliance} onReport={onReport} />
        {!allowed && (
          <p role="note" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
            Merged PDF export requires a passing compliance check. Index exports and ZIP may still be available with warnings.
          </p>
        )}
        <Card>
          <CardHeader><CardTitle className="text-base">Individual documents</CardTitle></CardHeader>
          <CardContent className="grid gap-2 sm:grid-cols-3">
            {exportTypes.map((t) => (
              <div key={t.id} data-testid="cb-export-tile" data-type={t.id} className="flex items-center justify-between gap-2 rounded-md border p-3">
                <div>
                  <p className="text-sm font-medium">{t.label}</p>
                  <Badge variant="outline">{t.fileType.toUpperCase()}</Badge>
                </div>
                <Button size="sm" aria-label={`Download ${t.label}`} disabled={exporting === t.id || (t.id === 'bundle_pdf' && !allowed)} onClick={() => void exportOne(t.id)}>
                  {exporting === t.id ? '…' : 'Download'}
                </Button>
              </div>
            ))}
          </CardContent>
        </Card>
        <Card>
          <CardHeader><CardTitle className="text-base">Full court bundle (ZIP)</CardTitle></CardHeader>
          <CardContent className="flex flex-wrap items-center justify-between gap-2">
            <p className="text-sm text-muted-foreground">Merged PDF, index PDF and Excel index with manifest.</p>
            <Button disabled={exporting === 'zip'} onClick={() => void exportZip()}>{exporting === 'zip' ? 'Exporting…' : 'Export ZIP'}</Button>
          </CardContent>
        </Card>
      </div>
    </ExportPageLayout>
  )
}
