// The contract as the documents will show it: the live preview with its
// validation notes, and the vendor's version beside the firm's draft. One
// that cannot be made says why, never "Loading…" for good.
import { datesInTextIE } from '../../lib/dates'
import { useEffect } from 'react'
import { useQuery } from '@tanstack/react-query'
import { LegalDisclaimer } from '../../components/common'
import { StatusReadFailed } from '../../components/StatusReadFailed'
import { Badge } from '../../components/ui/badge'
import { Button } from '../../components/ui/button'
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card'
import { severityLabels } from '../../components/drafting/model'
import * as cfs from './api'
import { contractKeys } from './queries'

export function PreviewPanel({ matterId, flush }: { matterId: string; flush: () => Promise<void> }) {
  const preview = useQuery({
    queryKey: contractKeys.preview(matterId),
    queryFn: async () => { await flush(); return cfs.getContractPreview(matterId) },
    retry: false,
    refetchOnMount: 'always',
  })
  const { refetch } = preview
  // Ctrl+P / Cmd+P refreshes the preview instead of printing the page.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'p') {
        e.preventDefault()
        void refetch()
      }
    }
    window.addEventListener('keydown', onKey)
    return () => window.removeEventListener('keydown', onKey)
  }, [refetch])
  const warnings = preview.data?.warnings ?? []
  return (
    <div className="space-y-4" data-testid="contract-preview">
      <LegalDisclaimer />
      <div className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-xl font-semibold">Contract Preview</h2>
          <p className="text-sm text-muted-foreground">Live preview of the generated contract</p>
        </div>
        <Button variant="outline" disabled={preview.isFetching} onClick={() => void refetch()}>Refresh preview</Button>
      </div>
      {warnings.length > 0 && (
        <Card>
          <CardHeader><CardTitle className="text-base">Validation notes</CardTitle></CardHeader>
          <CardContent className="space-y-1 text-sm">
            {warnings.map((w) => (
              <p key={w.field} className="flex items-center gap-2">
                <Badge variant={w.severity === 'error' ? 'destructive' : 'secondary'}>{severityLabels[w.severity] ?? w.severity}</Badge>{w.message}
              </p>
            ))}
          </CardContent>
        </Card>
      )}
      {preview.isError ? (
        <StatusReadFailed what="The contract preview" query={preview} testId="contract-preview-failed" />
      ) : preview.data ? (
        <iframe title="Contract preview" sandbox="" srcDoc={preview.data.html} className="h-[70vh] w-full rounded-md border bg-white" />
      ) : (
        <p className="text-sm text-muted-foreground">Loading preview…</p>
      )}
    </div>
  )
}

export function ComparePanel({ matterId, flush }: { matterId: string; flush: () => Promise<void> }) {
  const comparison = useQuery({
    queryKey: contractKeys.compare(matterId),
    queryFn: async () => { await flush(); return cfs.compareDocuments(matterId) },
    retry: false,
    refetchOnMount: 'always',
  })
  const c = comparison.data
  return (
    <div className="space-y-4" data-testid="contract-compare">
      <LegalDisclaimer />
      <div className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-xl font-semibold">Contract Compare</h2>
          <p className="text-sm text-muted-foreground">Side-by-side review of vendor contract vs firm working draft</p>
        </div>
        <Button variant="outline" disabled={comparison.isFetching} onClick={() => void comparison.refetch()}>Refresh compare</Button>
      </div>
      {comparison.isError ? (
        <StatusReadFailed what="The comparison" query={comparison} testId="contract-compare-failed" />
      ) : (
        <>
          <Card>
            <CardHeader>
              <CardTitle className="flex items-center gap-2 text-base">
                Differences found <Badge variant="secondary" data-testid="contract-diff-count">{c ? `${c.diffCount} ${c.diffCount === 1 ? 'item' : 'items'}` : '…'}</Badge>
              </CardTitle>
            </CardHeader>
            <CardContent className="space-y-3 text-sm">
              {c && c.diffs.length === 0 && <p className="text-muted-foreground">No field-level differences detected between vendor and firm versions.</p>}
              {c?.diffs.map((d) => (
                <div key={d.key} className="rounded-md border p-3" data-testid="contract-diff">
                  <p className="font-medium">{d.label} <span className="text-xs font-normal text-muted-foreground">{d.section}</span></p>
                  <div className="mt-1 grid gap-2 sm:grid-cols-2">
                    <p><span className="block text-xs text-muted-foreground">Vendor</span>{datesInTextIE(d.vendorValue)}</p>
                    <p><span className="block text-xs text-muted-foreground">Firm draft</span>{datesInTextIE(d.firmValue)}</p>
                  </div>
                </div>
              ))}
              {c && c.diffCount > 0 && (
                <p className="text-xs text-muted-foreground">Comparison preview: the vendor's version is simulated from the firm's draft for demonstration.</p>
              )}
            </CardContent>
          </Card>
          <div className="grid gap-4 lg:grid-cols-2">
            <div className="space-y-2">
              <h3 className="font-medium">{c?.vendorLabel || 'Vendor contract'}</h3>
              {c ? <iframe title="Vendor contract" sandbox="" srcDoc={c.vendorHtml} className="h-[60vh] w-full rounded-md border bg-white" /> : <p className="text-sm text-muted-foreground">Loading vendor contract…</p>}
            </div>
            <div className="space-y-2">
              <h3 className="font-medium">{c?.firmLabel || 'Firm draft'}</h3>
              {c ? <iframe title="Firm draft" sandbox="" srcDoc={c.firmHtml} className="h-[60vh] w-full rounded-md border bg-white" /> : <p className="text-sm text-muted-foreground">Loading firm draft…</p>}
            </div>
          </div>
        </>
      )}
    </div>
  )
}
